#include "app/text_size_cache_delegate.h"

#include <QApplication>
#include <QEvent>
#include <QStyle>
#include <QWidget>

namespace {

// A fit samples a few hundred rows; a long session of listings stays bounded.
constexpr int mostSizesKept = 8192;

} // namespace

bool TextSizeCacheDelegate::Key::operator==(const Key& other) const {
    return style == other.style && font == other.font && text == other.text &&
           features == other.features && state == other.state && alignment == other.alignment &&
           checkState == other.checkState && elideMode == other.elideMode &&
           position == other.position && direction == other.direction;
}

uint qHash(const TextSizeCacheDelegate::Key& key, uint seed) {
    // The text tells cells apart; the rest mostly repeats.
    return qHash(key.text, seed) ^ uint(key.features) ^ (uint(key.checkState) << 12);
}

TextSizeCacheDelegate::TextSizeCacheDelegate(QWidget* view) : QStyledItemDelegate(view) {
    view->installEventFilter(this);
}

// Style sheet rules may change under the same style object. The view's own
// events are only watched: the base filter would take them for an editor's.
bool TextSizeCacheDelegate::eventFilter(QObject* watched, QEvent* event) {
    if (watched != parent())
        return QStyledItemDelegate::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LocaleChange:
    case QEvent::LayoutDirectionChange:
        clear();
        break;
    default:
        break;
    }
    return false;
}

QSize TextSizeCacheDelegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
    if (index.data(Qt::SizeHintRole).isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // A wrapped text depends on the cell's width and an icon on its pixmap.
    if (item.features & (QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasDecoration))
        return QStyledItemDelegate::sizeHint(option, index);
    const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    const Key key{style,
                  item.font,
                  item.text,
                  int(item.features),
                  int(item.state),
                  int(item.displayAlignment),
                  int(item.checkState),
                  int(item.textElideMode),
                  int(item.viewItemPosition),
                  int(item.direction)};
    const auto found = sizes.constFind(key);
    if (found != sizes.constEnd())
        return *found;
    const QSize size =
        style->sizeFromContents(QStyle::CT_ItemViewItem, &item, QSize(), item.widget);
    if (sizes.size() >= mostSizesKept)
        sizes.clear();
    sizes.insert(key, size);
    return size;
}

void TextSizeCacheDelegate::clear() {
    sizes.clear();
}
