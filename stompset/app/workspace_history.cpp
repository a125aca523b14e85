#include "app/workspace_history.h"

namespace {

// Enough to walk back a session; each step holds a flag per record.
constexpr int undoLimit = 500;

class StateChange : public QUndoCommand {
public:
    StateChange(Workspace& workspace, Workspace::State before, Workspace::State after)
        : workspace(workspace), before(std::move(before)), after(std::move(after)) {}

    void undo() override { workspace.restore(before); }
    // The first redo comes as the command is pushed, after the operation itself.
    void redo() override {
        if (done)
            workspace.restore(after);
        done = true;
    }

private:
    Workspace& workspace;
    const Workspace::State before;
    const Workspace::State after;
    bool done = false;
};

} // namespace

WorkspaceHistory::WorkspaceHistory(Workspace& workspace, QObject* parent)
    : QObject(parent), workspace(workspace) {
    undoStack.setUndoLimit(undoLimit);
}

void WorkspaceHistory::keep(const Workspace::State& before) {
    Workspace::State after = workspace.state();
    if (after == before)
        return;
    undoStack.push(new StateChange(workspace, before, std::move(after)));
}
