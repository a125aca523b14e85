#pragma once

#include "builder/write_effects.h"
#include "catalog/catalog_loader.h"
#include "catalog/drum_samples.h"
#include "listfile/list_file_reader.h"
#include "selection/effect_filter.h"
#include "selection/flash_usage.h"
#include "workspace/start_report.h"

#include <QObject>
#include <QString>
#include <QVector>

// Stompset's whole state without widgets: the catalogue, the drum samples, the
// target model, the drum choice, the filter, the counters and the fit mode
// ("Can fit only"), with the rows to list derived from them. Every change goes
// through one operation, which recomputes what derives from it, so the rows,
// the counters and the mode cannot drift apart.
struct EffectList;

class Workspace : public QObject {
    Q_OBJECT

public:
    explicit Workspace(QObject* parent = nullptr);

    // Start-up: the data folder's catalogue and drum samples, then the last
    // edited list, which is set aside and reported when it is refused.
    void load(const DataFolder& folder);
    void restoreLastEdited(const QString& path);
    const StartReport& startReport() const { return report; }

    const DataFolder& folder() const { return dataFolder; }
    const QVector<EffectRecord>& effects() const { return records; }
    const QVector<DrumSample>& drumSamples() const { return samples; }
    int drumSamplesBlocks() const { return sampleBlocks; }
    // False when the catalogue gave no record.
    bool catalogLoaded() const { return !records.isEmpty(); }
    ModelIndex model() const { return target; }
    bool writeDrumSamples() const { return drums; }
    const EffectFilter& filter() const { return shownFilter; }
    const FlashUsage& usage() const { return counters; }
    bool fitMode() const { return fitOnly; }
    // Text that a listed record's name or a description holds, whatever the case.
    const QString& searchText() const { return search; }
    // Record indexes to list, in catalogue order: the filtered records, or in
    // the fit mode every unselected record that fits in the free blocks; of
    // either only those that the search text finds.
    const QVector<int>& listed() const { return rows; }
    // Blocks that selecting the record would add now.
    qint64 effectCost(int index) const;

    void check(int index);
    void uncheck(int index);
    // Over the listed records; in the fit mode only what still fits, in order.
    void selectAll();
    void unselectAll();
    // An empty list for the model: every filter box on, nothing selected.
    void newList(ModelIndex model);
    // Leaves the state as it is when the file is refused.
    ListFile::Check open(const QString& path);
    // False when nothing was written, with the reason in `error` when one is given.
    bool save(const QString& path, QString* error = nullptr) const;
    void setModel(ModelIndex model);
    void setWriteDrumSamples(bool write);
    void setFilter(const EffectFilter& filter);
    // Narrows the listed records; not an edit of the list, so not in State.
    void setSearchText(const QString& text);

    // The fit mode is entered only when some effects fit and some do not.
    struct FitEntry {
        bool allFit = false;
        bool noneFits = false;
    };
    FitEntry enterFitMode();
    void leaveFitMode();

    // Write Effects without starting the result.
    WriteOutcome writeUpdater() const;

    // Everything an operation can change, for undoing it.
    struct State {
        QVector<bool> selected;
        ModelIndex model = ModelPx10;
        bool writeDrumSamples = true;
        EffectFilter filter;
        bool fitMode = false;
        bool operator==(const State& other) const {
            return selected == other.selected && model == other.model &&
                   writeDrumSamples == other.writeDrumSamples && filter == other.filter &&
                   fitMode == other.fitMode;
        }
    };
    State state() const;
    void restore(const State& state);

signals:
    // Selected flags, counters or capacity.
    void selectionChanged();
    void listedChanged();
    void modelChanged(ModelIndex model);
    void writeDrumSamplesChanged(bool write);
    void filterChanged();
    void fitModeChanged(bool on);
    // The fit mode ended because no effect fits any more.
    void fitModeEndedForNoRoom();

private:
    void applyList(const EffectList& list);
    // Recounts, ends the fit mode when nothing fits, lists again and reports
    // what changed since `before`.
    void settle(const State& before);
    QVector<int> rowsToList() const;
    bool found(const EffectRecord& record) const;

    DataFolder dataFolder;
    QVector<EffectRecord> records;
    QVector<DrumSample> samples;
    int sampleBlocks = 0;
    StartReport report;
    ModelIndex target = ModelPx10;
    bool drums = true;
    EffectFilter shownFilter;
    bool fitOnly = false;
    QString search;
    FlashUsage counters;
    QVector<int> rows;
};
