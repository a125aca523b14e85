#include "builds/string_table.h"

namespace {

struct StringEntry {
    int nId;
    const char* pszPx;
    const char* pszQ;
};

const StringEntry STRINGS[] = {
    {IDS_ABOUTBOX, "About PX-10 Updater(&A)...", "About TESK Q Series Updater(&A)..."},
    {IDS_TIME_OUT_1, "Time out error(1)", nullptr},
    {IDS_TIME_OUT_2, "Time out error(2)", nullptr},
    {IDS_TIME_OUT_3, "Time out error(3)", nullptr},
    {IDS_ILLEGAL_DEVICE, "Illegal device connected.", nullptr},
    {IDS_UPDATE_MODE, "Please use the firmware update mode.",
     "Please set the Version update mode."},
    {IDS_TRANSFER_ERROR, "Transfer error occurred.", nullptr},
    {IDS_UPDATE_COMPLETED, "Version update completed.", nullptr},
    {IDS_IN_PROGRESS, "In Progress.", nullptr},
    {IDS_MIDI_IN_ERROR, "Can't open MIDI In device.", nullptr},
    {IDS_ERROR, "Error", nullptr},
    {IDS_APP_NAME, "PX-10 Updater", "TESK Q Series Updater"},
    {IDS_MIDI_OUT_ERROR, "Can't open MIDI Out device.", nullptr},
    {IDS_ERASING, "Erasing Flash memory.", nullptr},
    {IDS_DATA_TRANSMIT, "Data transmit  %d / %d ", nullptr},
    {IDS_ERASING_AT, "Erasing Flash memory 0x%X size %d", nullptr},
    // Shown instead of sending a firmware image that is missing from the
    // program or shorter than its step.
    {IDS_IMAGE_DAMAGED, "Firmware image %d is missing or damaged.", nullptr},
    // Shown instead of sending an image that differs from the checksum the
    // program was packed with.
    {IDS_PROGRAM_DAMAGED, "The program file is damaged: image %d", nullptr},
    // Shown instead of starting when the folder of the instance locks is not
    // the user's own.
    {IDS_LOCK_FOLDER, "Cannot keep the instance lock: %s.", nullptr},
    // A PX update whose replies could not be paired with its messages: it is
    // not ended, so the pedal stays in update mode for the next run.
    {IDS_OUT_OF_STEP,
     "The pedal's answers were out of step; the update was not completed. Run it again.", nullptr},
    // A Q update in doubt whose flash, read back, differs from the images or
    // could not be read; the address of the first byte not proven.
    {IDS_VERIFY_FAILED, "Verification failed at 0x%06X", nullptr},
    {IDS_READING_BACK, "Reading back Flash memory.", nullptr},
    // The PX builds wait for the answer to begin update without a limit.
    {IDS_WAITING_FOR_PEDAL, "Waiting for the pedal to answer.", nullptr},
    // A Q pedal that answers the reads of its written regions with a status.
    {IDS_READ_REFUSED, "This pedal does not allow its flash to be read back", nullptr},
    // A backup of the pedal's effects, taken before the update erases them.
    {IDS_BACKUP_WRITTEN, "Backup written.", nullptr},
    {IDS_BACKUP_NOT_WRITTEN, "The backup could not be written; nothing was erased.", nullptr},
};

} // namespace

const char* LoadBuildString(BuildFamily family, int nId) {
    for (const StringEntry& entry : STRINGS) {
        if (entry.nId == nId)
            return family == BuildFamily::Q && entry.pszQ ? entry.pszQ : entry.pszPx;
    }
    return "";
}
