#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The input port as the engine sees it: opened by the UI thread, filled by the
// driver's thread, drained by the poll thread.
class IMidiIn {
public:
    virtual ~IMidiIn() = default;
    // Device number used by the next Open(); changed only while closed.
    virtual void SetDevice(int nDevice) = 0;
    virtual bool Open() = 0;
    // Closes when a handle is held and returns true; otherwise false.
    virtual bool CloseIfOpen() = 0;
    // Oldest queued system-exclusive message, or null when the queue is empty.
    virtual const std::vector<uint8_t>* Front() = 0;
    virtual void PopFront() = 0;
};

// The output port: one complete message at a time.
class IMidiOut {
public:
    virtual ~IMidiOut() = default;
    virtual bool Open(int nDevice) = 0;
    // Closes when a handle is held and returns true; otherwise false.
    virtual bool Close() = 0;
    // Returns only once the driver is done with the message; false when the
    // port is closed or the driver refused it.
    virtual bool SendLong(const uint8_t* pData, size_t nLength) = 0;
};
