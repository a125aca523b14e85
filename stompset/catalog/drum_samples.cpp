/*
 * Sizes the fixed list of drum sample files in the drums folder. It sums their blocks into one
 * total and records the names that failed to open or were too large.
 */
#include "catalog/drum_samples.h"

#include "catalog/module_file.h"

const QStringList& drumSampleNames() {
    static const QStringList names = {
        "Clap.raw",   "ClapAmb.raw", "Click.raw", "HHC.raw",     "HHCAmb.raw", "HHF.raw",
        "HHO.raw",    "HHOAmb.raw",  "Kik1.raw",  "Kik2.raw",    "KikAmb.raw", "Ride.raw",
        "Rim.raw",    "RimAmb.raw",  "Snr1.raw",  "Snr2.raw",    "Snr3.raw",   "Snr4.raw",
        "SnrAmb.raw", "Tamb.raw",    "TomF.raw",  "TomFAmb.raw", "TomH.raw",   "TomL.raw"};
    return names;
}

DrumSamplesLoad loadDrumSamples(const DataFolder& folder) {
    DrumSamplesLoad load;
    for (const QString& name : drumSampleNames()) {
        const ModuleFileProbe probe = probeModuleFile(folder.drumsFolder(), name);
        // A sample that cannot be opened or is too large still gets an entry, so `samples` always
        // holds every listed name in list order. Its blocks follow the size the probe reported,
        // which is 0 when it was too large.
        if (!probe.opened)
            load.unopenedFiles << name;
        else if (probe.tooLarge)
            load.tooLargeFiles << name;
        DrumSample sample;
        sample.fileName = name;
        sample.fileSize = probe.size;
        sample.blocks = int(blocksForFileSize(sample.fileSize)); // bounded by the probe
        load.totalBlocks += sample.blocks;
        load.samples << sample;
    }
    return load;
}
