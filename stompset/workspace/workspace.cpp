/*
 * Workspace holds the catalogue records, drum samples, target model, drum choice, filter, search
 * text and fit-only mode. Every change follows the same steps: take state(), change the fields,
 * then call settle(before), which recounts flash usage, recomputes the listed rows and emits a
 * signal for each part that differs from the snapshot. state() and restore() capture and reapply
 * the selection and options, but not the search text. Saving, list files and writeUpdater read
 * from this state.
 */
#include "workspace/workspace.h"

#include "listfile/effect_list_file.h"

#include <QFileInfo>

Workspace::Workspace(QObject* parent) : QObject(parent) {}

void Workspace::load(const DataFolder& folder) {
    const State before = state();
    dataFolder = folder;
    CatalogLoad catalog = loadEffectCatalog(folder);
    report.catalogOpened = catalog.catalogOpened;
    report.unopenedCatalogFiles = catalog.unopenedFiles;
    report.tooLargeCatalogFiles = catalog.tooLargeFiles;
    report.skippedLines = catalog.skippedLines;
    records = std::move(catalog.effects);
    DrumSamplesLoad drumLoad = loadDrumSamples(folder);
    report.unopenedDrumFiles = drumLoad.unopenedFiles;
    report.tooLargeDrumFiles = drumLoad.tooLargeFiles;
    samples = std::move(drumLoad.samples);
    sampleBlocks = drumLoad.totalBlocks;
    settle(before);
    // The records themselves were replaced, so the list must be redrawn even when the row indexes
    // came out the same.
    emit listedChanged(); // other records, whether their indexes changed or not
}

void Workspace::restoreLastEdited(const QString& path) {
    // QFileInfo::exists is false for a dangling link, so the link test still sends such a path
    // through open().
    if (QFileInfo::exists(path) || QFileInfo(path).isSymLink()) {
        const ListFile::Check check = open(path);
        if (check == ListFile::Check::Plain)
            return;
        // Set aside, so that this start reports it once and the next exit does not overwrite it.
        report.listCheck = check;
        report.listFile = path;
        report.listKeptAs = ListFile::setAside(path);
    }
    // Reached when the file is absent or was refused: the start uses an empty list for the current
    // target.
    newList(target);
}

qint64 Workspace::effectCost(int index) const {
    return counters.effectCost(records[index], target);
}

void Workspace::check(int index) {
    // An out-of-range index or an unchanged state returns before any snapshot, so no signals are
    // sent.
    if (index < 0 || index >= records.size() || records[index].selected)
        return;
    const State before = state();
    counters.addToUsage(records[index], target);
    settle(before);
}

void Workspace::uncheck(int index) {
    if (index < 0 || index >= records.size() || !records[index].selected)
        return;
    const State before = state();
    counters.removeFromUsage(records[index], target);
    settle(before);
}

void Workspace::selectAll() {
    const State before = state();
    for (int index : rows)
        if (!fitOnly || effectCost(index) <= counters.freeBlocks())
            counters.addToUsage(records[index], target);
    settle(before);
}

void Workspace::unselectAll() {
    const State before = state();
    for (int index : rows)
        counters.removeFromUsage(records[index], target);
    settle(before);
}

void Workspace::newList(ModelIndex model) {
    const State before = state();
    target = isValidModel(model) ? model : ModelPx10;
    // The filter and fit mode are reset, while the drum choice and the search text are kept.
    shownFilter = EffectFilter();
    fitOnly = false;
    for (EffectRecord& record : records)
        record.selected = false;
    settle(before);
}

ListFile::Check Workspace::open(const QString& path) {
    EffectList list;
    // A refused file leaves the workspace as it was.
    const ListFile::Check check = ListFile::readEffectList(path, list);
    if (check == ListFile::Check::Plain)
        applyList(list);
    return check;
}

void Workspace::applyList(const EffectList& list) {
    const State before = state();
    // The model needs no check here: readEffectList has already replaced an invalid one with
    // PX-10.
    target = list.model;
    drums = list.writeDrumSamples;
    shownFilter = list.filter;
    fitOnly = false;
    for (EffectRecord& record : records)
        record.selected = list.selectedKeys.contains(record.key);
    settle(before);
}

bool Workspace::save(const QString& path, QString* error) const {
    EffectList list;
    list.model = target;
    list.writeDrumSamples = drums;
    list.filter = shownFilter;
    QVector<int> keys;
    // Every catalogue key is passed on, so the file records unselected effects too.
    keys.reserve(records.size());
    for (const EffectRecord& record : records) {
        keys << record.key;
        if (record.selected)
            list.selectedKeys << record.key;
    }
    return ListFile::writeEffectList(path, list, keys, error);
}

void Workspace::setModel(ModelIndex model) {
    // An invalid model is ignored here, unlike newList, which falls back to PX-10.
    if (!isValidModel(model) || model == target)
        return;
    const State before = state();
    target = model;
    settle(before);
}

void Workspace::setWriteDrumSamples(bool write) {
    if (write == drums)
        return;
    const State before = state();
    drums = write;
    settle(before);
}

void Workspace::setFilter(const EffectFilter& filter) {
    const State before = state();
    shownFilter = filter;
    settle(before);
}

void Workspace::setSearchText(const QString& text) {
    if (text == search)
        return;
    const State before = state();
    search = text;
    settle(before);
}

Workspace::FitEntry Workspace::enterFitMode() {
    if (fitOnly)
        return {};
    const FitEntry entry{counters.allEffectsFit(records, target),
                         counters.noEffectFits(records, target)};
    // Fit mode is entered only when some effects fit and some do not; the caller reads the flags
    // to tell the other cases apart.
    if (entry.allFit || entry.noneFits)
        return entry;
    const State before = state();
    fitOnly = true;
    settle(before);
    return entry;
}

void Workspace::leaveFitMode() {
    if (!fitOnly)
        return;
    const State before = state();
    fitOnly = false;
    settle(before);
}

WriteOutcome Workspace::writeUpdater() const {
    return writeEffects(records, samples, BuildOptions{target, drums, dataFolder});
}

Workspace::State Workspace::state() const {
    State state;
    state.selected.reserve(records.size());
    for (const EffectRecord& record : records)
        state.selected << record.selected;
    state.model = target;
    state.writeDrumSamples = drums;
    state.filter = shownFilter;
    state.fitMode = fitOnly;
    return state;
}

void Workspace::restore(const State& state) {
    const State before = this->state();
    // Only the shorter of the two lengths is copied, so a snapshot taken over a catalogue of
    // another size still applies to the records both share.
    for (int i = 0; i < records.size() && i < state.selected.size(); ++i)
        records[i].selected = state.selected[i];
    target = state.model;
    drums = state.writeDrumSamples;
    shownFilter = state.filter;
    fitOnly = state.fitMode;
    settle(before);
}

bool Workspace::found(const EffectRecord& record) const {
    // An empty search matches every record.
    return search.isEmpty() || record.name.contains(search, Qt::CaseInsensitive) ||
           record.descriptionEnglish.contains(search, Qt::CaseInsensitive) ||
           record.descriptionRussian.contains(search, Qt::CaseInsensitive);
}

QVector<int> Workspace::rowsToList() const {
    QVector<int> listed;
    // Fit mode ignores the filter and lists only unselected records whose cost fits the free
    // blocks; normal mode applies the filter and lists selected records too.
    if (fitOnly) {
        const qint64 free = counters.freeBlocks();
        for (int i = 0; i < records.size(); ++i)
            if (!records[i].selected && effectCost(i) <= free && found(records[i]))
                listed << i;
    } else {
        for (int i = 0; i < records.size(); ++i)
            if (shownFilter.passes(records[i]) && found(records[i]))
                listed << i;
    }
    return listed;
}

void Workspace::settle(const State& before) {
    // The counters come first and the capacity second, because the fit test below needs both
    // current.
    counters.recount(records, target);
    counters.applyCapacityRule(target, drums, sampleBlocks);
    // Fit mode ends by itself once no unselected or selected effect fits any more.
    const bool endedForNoRoom = fitOnly && counters.noEffectFits(records, target);
    if (endedForNoRoom)
        fitOnly = false;
    QVector<int> listed = rowsToList();
    const bool relisted = listed != rows;
    rows = std::move(listed);

    if (before.model != target)
        emit modelChanged(target);
    if (before.writeDrumSamples != drums)
        emit writeDrumSamplesChanged(drums);
    if (!(before.filter == shownFilter))
        emit filterChanged();
    if (before.fitMode != fitOnly)
        emit fitModeChanged(fitOnly);
    if (relisted)
        emit listedChanged();
    // Sent on every settle, even when no selection changed.
    emit selectionChanged();
    // Sent last, after fitModeChanged has reported the mode switching off.
    if (endedForNoRoom)
        emit fitModeEndedForNoRoom();
}
