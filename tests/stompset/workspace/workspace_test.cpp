/*
 * Tests Workspace against a small catalogue in which one 694-block module leaves only a few blocks
 * free on the 698-block PX models. The fixture keeps each effect's key, which follows its line
 * order, so index key - 1 reaches that effect. The tests cover the fit mode, its listing and its
 * end, a refused list that changes nothing, and a saved list that reopens with its selection,
 * model, drums and filter. They also check the order of the start report.
 */
#include "listfile/effect_list_file.h"
#include "workspace_check.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

DataFolder folderOf(const CatalogWriter& writer) {
    DataFolder folder;
    folder.root = writer.path() + QStringLiteral("/files/");
    return folder;
}

class WorkspaceTest : public ::testing::Test {
protected:
    // 694 + 3 + 2 + 1 + 9 blocks, one drive effect.
    void SetUp() override {
        base = data.addEffectOfBlocks(694);
        three = data.addEffectOfBlocks(3);
        two = data.addEffectOfBlocks(2);
        one = data.addEffectOfBlocks(1);
        nine = data.addEffectOfBlocks(9, 0x03);
        ASSERT_TRUE(data.writeCatalog());
        data.writeDrumSamples(1); // 24 blocks
        workspace.load(folderOf(data));
    }

    QList<int> listedKeys() const {
        QList<int> keys;
        for (int index : workspace.listed())
            keys << workspace.effects()[index].key;
        return keys;
    }

    CatalogWriter data;
    Workspace workspace;
    int base = 0, three = 0, two = 0, one = 0, nine = 0;
};

TEST_F(WorkspaceTest, SelectAllInTheFitModeTakesWhatStillFitsInOrder) {
    workspace.check(base - 1); // 4 free
    ASSERT_FALSE(workspace.enterFitMode().allFit);
    ASSERT_TRUE(workspace.fitMode());
    // The 9-block drive effect costs 15 with its common module, so it is not listed.
    EXPECT_EQ(listedKeys(), QList<int>({three, two, one}));
    QSignalSpy ended(&workspace, &Workspace::fitModeEndedForNoRoom);
    // Effects are taken in key order. Three brings the total to 697, two would reach 699 and is
    // skipped, and one brings 698; with nothing left that fits, the fit mode ends once.
    workspace.selectAll();
    EXPECT_EQ(workspace.usage().usedBlocks, 698);
    EXPECT_FALSE(workspace.effects()[two - 1].selected);
    EXPECT_TRUE(workspace.effects()[one - 1].selected);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(workspace.fitMode());
    EXPECT_EQ(workspaceFault(workspace), QString());
}

TEST_F(WorkspaceTest, TheFittingListFollowsModelAndDrums) {
    workspace.setWriteDrumSamples(false);
    workspace.setModel(ModelQ2);
    workspace.check(base - 1); // 82 free on the Q family without drums
    workspace.check(nine - 1); // 67 free, the common drive library included
    ASSERT_FALSE(workspace.enterFitMode().allFit);
    // Every unselected effect left costs at most 3, well inside the 67 free blocks.
    EXPECT_EQ(listedKeys(), QList<int>({three, two, one}));
    // 694 + 9 + 6 = 709 blocks against the PX capacity of 698 means nothing fits, so the workspace
    // leaves the fit mode.
    workspace.setModel(ModelPx10); // 4 blocks too many
    EXPECT_FALSE(workspace.fitMode());
    workspace.uncheck(nine - 1);
    // After the uncheck, 694 of 698 blocks are used on ModelPx10, so the 1-, 2- and 3-block
    // effects fit.
    ASSERT_FALSE(workspace.enterFitMode().noneFits);
    workspace.setModel(ModelQ1);
    workspace.setWriteDrumSamples(true); // 776 - 24 - 694: 58 free
    EXPECT_TRUE(workspace.fitMode());
    // With 58 free, the drive effect's 15 blocks fit too, so it joins the list after the others in
    // key order.
    EXPECT_EQ(listedKeys(), QList<int>({three, two, one, nine}));
    EXPECT_EQ(workspaceFault(workspace), QString());
}

TEST_F(WorkspaceTest, ARefusedListChangesNothing) {
    workspace.check(three - 1);
    workspace.setModel(ModelQ1);
    const QString path = data.path() + QStringLiteral("/bad.lst");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The value is not plain text, so open reports the file as not plain and applies none of it.
    file.write("[effects]\n1=@Variant(\\0\\0\\0\\t)\n");
    file.close();
    QSignalSpy changed(&workspace, &Workspace::selectionChanged);
    EXPECT_EQ(workspace.open(path), ListFile::Check::NotPlain);
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(workspace.model(), ModelQ1);
    EXPECT_TRUE(workspace.effects()[three - 1].selected);
}

TEST_F(WorkspaceTest, SavedListsOpenAsTheyWere) {
    workspace.check(two - 1);
    workspace.check(nine - 1);
    workspace.setModel(ModelQ2P);
    workspace.setWriteDrumSamples(false);
    EffectFilter filter;
    filter.models[ColumnPx20] = false;
    filter.types[BoxReverb] = false;
    workspace.setFilter(filter);
    // The whole state is taken before saving so that it can be compared after newList resets the
    // workspace.
    const Workspace::State saved = workspace.state();
    const QString path = data.path() + QStringLiteral("/round.lst");
    ASSERT_TRUE(workspace.save(path));
    workspace.newList(ModelPx10);
    EXPECT_EQ(workspace.usage().selectedCount, 0);
    ASSERT_EQ(workspace.open(path), ListFile::Check::Plain);
    const Workspace::State opened = workspace.state();
    EXPECT_EQ(opened.selected, saved.selected);
    EXPECT_EQ(opened.model, ModelQ2P);
    EXPECT_FALSE(opened.writeDrumSamples);
    EXPECT_TRUE(opened.filter == filter);
    // Saving into a folder that does not exist returns false.
    EXPECT_FALSE(workspace.save(data.path() + QStringLiteral("/missing/folder/x.lst")));
}

TEST(WorkspaceReport, StartProblemsInTheOrderShown) {
    CatalogWriter data;
    data.addEffectOfBlocks(1);
    CatalogWriter::Effect gone;
    gone.size = -1;
    gone.fileName = QStringLiteral("GONE.TDL");
    data.addEffect(gone);
    data.addLine(QStringLiteral("3;Short"));
    CatalogWriter::Effect common;
    common.fileName = QStringLiteral("CMN_DRV.TDL");
    data.addEffect(common);
    ASSERT_TRUE(data.writeCatalog());
    // One drum sample is removed after the constructor wrote them all.
    QFile::remove(data.path() + QStringLiteral("/files/drums/Ride.raw"));
    Workspace workspace;
    workspace.load(folderOf(data));
    // Returns the source text unchanged, so the messages compare against the untranslated wording.
    const Translate english = [](const char* source) { return QString::fromUtf8(source); };
    QStringList shown;
    for (const ReportMessage& message : reportMessages(workspace.startReport(), english))
        shown << message.title + QLatin1Char('|') + message.text;
    EXPECT_EQ(shown, QStringList({"Error|Cannot open file: GONE.TDL",
                                  "Warning|These lines of effects_settings.csv were skipped:\n"
                                  "line 4: it has fewer than 14 fields\n"
                                  "line 5: its module name \"CMN_DRV.TDL\" is that of a common "
                                  "library",
                                  "Error|Cannot open file: Ride.raw"}));
}

} // namespace
