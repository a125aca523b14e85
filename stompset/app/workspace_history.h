#pragma once

#include "workspace/workspace.h"

#include <QObject>
#include <QUndoStack>

// Undo and Redo over the Workspace's operations: each one that changes the
// state is kept as the states before and after it, so undoing returns to
// exactly the earlier state, counters, filter and fit mode included.
class WorkspaceHistory : public QObject {
    Q_OBJECT

public:
    WorkspaceHistory(Workspace& workspace, QObject* parent = nullptr);

    QUndoStack* stack() { return &undoStack; }

    // Runs the operation and keeps it when it changed the state.
    template <class Operation> auto record(Operation operation) {
        const Workspace::State before = workspace.state();
        if constexpr (std::is_void_v<decltype(operation())>) {
            operation();
            keep(before);
        } else {
            auto result = operation();
            keep(before);
            return result;
        }
    }

private:
    void keep(const Workspace::State& before);

    Workspace& workspace;
    QUndoStack undoStack;
};
