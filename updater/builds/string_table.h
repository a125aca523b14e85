#pragma once

#include "builds/build_config.h"

// The updater's string table. 101, 106 and 112 read differently in the two
// families.
enum StringId {
    IDS_ABOUTBOX = 101,
    IDS_TIME_OUT_1 = 102,
    IDS_TIME_OUT_2 = 103,
    IDS_TIME_OUT_3 = 104,
    IDS_ILLEGAL_DEVICE = 105,
    IDS_UPDATE_MODE = 106,
    IDS_TRANSFER_ERROR = 107,
    IDS_UPDATE_COMPLETED = 108,
    IDS_IN_PROGRESS = 109,
    IDS_MIDI_IN_ERROR = 110,
    IDS_ERROR = 111,
    IDS_APP_NAME = 112,
    IDS_MIDI_OUT_ERROR = 113,
    IDS_ERASING = 114,
    IDS_DATA_TRANSMIT = 115,
    IDS_ERASING_AT = 116,
    IDS_IMAGE_DAMAGED = 117,
    IDS_LOCK_FOLDER = 118,
    IDS_PROGRAM_DAMAGED = 119,
    IDS_OUT_OF_STEP = 120,
    IDS_VERIFY_FAILED = 121,
    IDS_READING_BACK = 122,
    IDS_WAITING_FOR_PEDAL = 123,
    IDS_READ_REFUSED = 124,
    IDS_BACKUP_WRITTEN = 125,
    IDS_BACKUP_NOT_WRITTEN = 126,
};

// Empty for an id the table does not hold.
const char* LoadBuildString(BuildFamily family, int nId);
