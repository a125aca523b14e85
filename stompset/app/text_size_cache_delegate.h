#pragma once

#include <QFont>
#include <QHash>
#include <QSize>
#include <QStyledItemDelegate>

// Fitting columns to their contents measures the same cells several times while
// a window is first shown, and shaping the text is most of that time. Equal
// texts in equal options measure equal, so each is measured once; what the
// cells look like is left to the base delegate.
class TextSizeCacheDelegate : public QStyledItemDelegate {
public:
    // Measures for view, and forgets whenever its style or font changes.
    explicit TextSizeCacheDelegate(QWidget* view);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    struct Key {
        const void* style;
        QFont font;
        QString text;
        int features;
        int state;
        int alignment;
        int checkState;
        int elideMode;
        int position;
        int direction;
        bool operator==(const Key& other) const;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    mutable QHash<Key, QSize> sizes;
    void clear();
};

uint qHash(const TextSizeCacheDelegate::Key& key, uint seed = 0);
