#pragma once

#include "app/instance_lock.h"
#include "builds/build_config.h"

#include <functional>

class CQ9UpdatorDlg;

// The updater program: picks the instance number of this copy (1 to 20, one
// per connected pedal), then runs the main dialog modally.
class CQ9UpdatorApp {
public:
    static constexpr int MAX_INSTANCES = 20;

    explicit CQ9UpdatorApp(const BuildConfig& build);

    // onDialog, when given, sees the dialog before it runs. Returns false:
    // the program ends when it returns.
    bool InitInstance(const std::function<void(CQ9UpdatorDlg&)>& onDialog = {});

    // 0 until start-up has chosen the number.
    int m_instance = 0;

private:
    const BuildConfig& m_build;
    CInstanceLock m_instanceLock;
};
