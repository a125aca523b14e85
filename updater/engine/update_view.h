#pragma once

#include <string>

// The dialog as the engine sees it. The worker calls it from its own thread;
// the real dialog runs each call on the GUI thread and returns when done.
// Once the dialog is being destroyed its calls must return without waiting
// for the GUI thread, which is then joining the worker.
class IUpdateView {
public:
    virtual ~IUpdateView() = default;
    virtual void SetStepText(const std::string& strText) = 0;
    virtual void SetStatusText(const std::string& strText) = 0;
    virtual void SetProgressRange(int nLower, int nUpper) = 0;
    virtual void SetProgressPos(int nPos) = 0;
    // MIDI IN list, MIDI OUT list, Execute and Rescan Device together.
    virtual void EnableDeviceControls(bool bEnable) = 0;
    virtual void EnableExecute(bool bEnable) = 0;
    // Selection index of the lists, -1 when nothing is selected. UI thread only.
    virtual int MidiInSelection() const = 0;
    virtual int MidiOutSelection() const = 0;
    // A modal message box with an error icon and an OK button; returns when
    // it is dismissed.
    virtual void ShowMessage(const std::string& strTitle, const std::string& strText) = 0;
};
