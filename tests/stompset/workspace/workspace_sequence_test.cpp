// Random sequences of operations from a fixed seed: after every step the
// Workspace agrees with a recomputation from scratch.
#include "workspace_check.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <random>

namespace {

DataFolder folderOf(const CatalogWriter& writer) {
    DataFolder folder;
    folder.root = writer.path() + QStringLiteral("/files/");
    return folder;
}

// One operation chosen by the generator; returns its name for the failure message.
QString step(Workspace& workspace, std::mt19937& random, const QString& listFile) {
    // Draws a number from 0 to n - 1 from the shared generator, so a failing sequence replays
    // exactly from the fixed seed.
    const auto pick = [&](int n) { return int(random() % unsigned(n)); };
    const int records = workspace.effects().size();
    // There are twelve outcomes. Check takes two of them so that selections build up, and the last
    // one splits evenly between save and open.
    switch (pick(12)) {
    case 0:
    case 1: {
        const int index = pick(records);
        workspace.check(index);
        return QStringLiteral("check %1").arg(index);
    }
    case 2: {
        const int index = pick(records);
        workspace.uncheck(index);
        return QStringLiteral("uncheck %1").arg(index);
    }
    case 3:
        workspace.selectAll();
        return QStringLiteral("select all");
    case 4:
        workspace.unselectAll();
        return QStringLiteral("unselect all");
    case 5: {
        const int model = pick(ModelCount);
        workspace.setModel(model);
        return QStringLiteral("model %1").arg(model);
    }
    case 6:
        workspace.setWriteDrumSamples(!workspace.writeDrumSamples());
        return QStringLiteral("drums %1").arg(workspace.writeDrumSamples());
    case 7:
        if (workspace.fitMode())
            workspace.leaveFitMode();
        else
            workspace.enterFitMode();
        return QStringLiteral("fit mode");
    case 8: {
        EffectFilter filter;
        // Each box stays checked with a chance of 3 in 4.
        for (bool& box : filter.models)
            box = pick(4) != 0;
        for (bool& box : filter.types)
            box = pick(4) != 0;
        workspace.setFilter(filter);
        return QStringLiteral("filter");
    }
    case 10: {
        const QStringList texts = {"", "effect 1", "ENGLISH 1", "русский 2", "xyz"};
        const QString text = texts[pick(texts.size())];
        workspace.setSearchText(text);
        return QStringLiteral("find ") + text;
    }
    case 9: {
        const int model = pick(ModelCount);
        workspace.newList(model);
        return QStringLiteral("new %1").arg(model);
    }
    default:
        if (pick(2) == 0) {
            workspace.save(listFile);
            return QStringLiteral("save");
        }
        // All sequences share one list file, so an open may load a list saved in an earlier
        // sequence or find none yet.
        workspace.open(listFile);
        return QStringLiteral("open");
    }
}

TEST(WorkspaceSequence, EveryStepAgreesWithARecomputation) {
    CatalogWriter data;
    writeSequenceCatalogue(data);
    const QString listFile = data.path() + QStringLiteral("/sequence.lst");
    std::mt19937 random(20261213);
    // The sequences must reach the fit mode and its end for want of room.
    int fitSteps = 0, endings = 0;
    for (int sequence = 0; sequence < 40; ++sequence) {
        // Each sequence starts from a freshly loaded workspace, while the generator and the list
        // file carry on.
        Workspace workspace;
        workspace.load(folderOf(data));
        QSignalSpy listed(&workspace, &Workspace::listedChanged);
        QSignalSpy ended(&workspace, &Workspace::fitModeEndedForNoRoom);
        QStringList steps;
        for (int n = 0; n < 60; ++n) {
            const QVector<int> before = workspace.listed();
            // The spy is cleared before each step so that its count covers that step alone.
            listed.clear();
            steps << step(workspace, random, listFile);
            const QString fault = workspaceFault(workspace);
            // The assertion stops the test at the first disagreement and prints every step of that
            // sequence so far.
            ASSERT_TRUE(fault.isEmpty()) << fault.toStdString() << " in sequence " << sequence
                                         << ": " << steps.join(", ").toStdString();
            // The rows are listed again exactly when they change.
            ASSERT_EQ(listed.count(), before != workspace.listed() ? 1 : 0)
                << steps.join(", ").toStdString();
            fitSteps += workspace.fitMode() ? 1 : 0;
        }
        endings += ended.count();
    }
    // There are 2400 steps in all. The fit mode must be on in over 100 of them, and it must end
    // for want of room more than 5 times.
    EXPECT_GT(fitSteps, 100);
    EXPECT_GT(endings, 5);
}

} // namespace
