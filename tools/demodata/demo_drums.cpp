/*
 * Synthesises each drum sample from its file name alone: the name picks a Voice of fixed
 * parameters and also seeds the noise generator, so the same name always gives the same bytes. The
 * sound is built as a signal of doubles from a gliding tone plus shaped noise. "Amb" voices then
 * get echoes. Last, the signal is faded, scaled, clipped and packed as 16-bit PCM.
 */
#include "demodata/demo_drums.h"

#include "demodata/demo_random.h"

#include <QVector>
#include <QtEndian>
#include <cmath>

namespace {

// Frames per second: a 0.3 s kick is 9600 frames, or 19200 bytes of PCM.
constexpr double sampleRate = 32000.0;
constexpr double pi = 3.14159265358979323846;

// A voice: a pitched part gliding from startHz to endHz, a noise part, each
// with its own exponential decay (seconds to fall to about 1/e).
struct Voice {
    double seconds;
    double startHz;
    double endHz;
    double toneDecay;
    double noiseLevel;
    double noiseDecay;
    bool highNoise; // noise through a crude high-pass: hats, cymbals
    bool ambience;  // adds a few soft echoes, for the "Amb" variants
};

// The prefix tests run in order, so "HHO" has to come before the broader "HH". A name that matches
// none of them falls through to the click voice.
Voice voiceFor(const QString& name) {
    const bool amb = name.contains(QLatin1String("Amb"));
    if (name.startsWith(QLatin1String("Kik")))
        return {amb ? 0.45 : 0.3,
                name == QLatin1String("Kik2.raw") ? 140.0 : 110.0,
                42,
                0.08,
                0.1,
                0.01,
                false,
                amb};
    // The snare's start pitch rises by 15 Hz per digit after "Snr": "Snr2.raw" starts at 220 Hz,
    // and a non-digit in that place reads as 0, which gives 190 Hz.
    if (name.startsWith(QLatin1String("Snr")))
        return {amb ? 0.4 : 0.25,
                190.0 + 15 * name.mid(3, 1).toInt(),
                160,
                0.05,
                0.8,
                0.07,
                false,
                amb};
    if (name.startsWith(QLatin1String("Tom")))
        return {amb ? 0.5 : 0.35,
                name.startsWith(QLatin1String("TomH"))   ? 220.0
                : name.startsWith(QLatin1String("TomL")) ? 110.0
                                                         : 90,
                70,
                0.12,
                0.15,
                0.03,
                false,
                amb};
    // Hats have a startHz of 0, which switches the tone off in synthesiseDrumSample, so they are
    // noise only. Open and closed hats differ only in length and noise decay.
    if (name.startsWith(QLatin1String("HHO")))
        return {amb ? 0.45 : 0.35, 0, 0, 1, 0.7, 0.15, true, amb};
    if (name.startsWith(QLatin1String("HH")))
        return {amb ? 0.2 : 0.08, 0, 0, 1, 0.7, 0.025, true, amb};
    if (name.startsWith(QLatin1String("Ride")))
        return {0.6, 3100, 3000, 0.3, 0.4, 0.25, true, false};
    if (name.startsWith(QLatin1String("Clap")))
        return {amb ? 0.35 : 0.2, 0, 0, 1, 0.9, 0.05, false, amb};
    if (name.startsWith(QLatin1String("Rim")))
        return {amb ? 0.2 : 0.06, 1700, 1600, 0.01, 0.3, 0.008, true, amb};
    if (name.startsWith(QLatin1String("Tamb")))
        return {0.25, 5200, 5000, 0.03, 0.6, 0.06, true, false};
    return {0.03, 2000, 1800, 0.005, 0.2, 0.004, true, false}; // Click
}

} // namespace

QByteArray synthesiseDrumSample(const QString& fileName) {
    const Voice voice = voiceFor(fileName);
    // Hashes the name's UTF-16 units into the seed, so each sample gets its own noise that still
    // repeats from run to run.
    uint32_t seed = 2166136261u;
    for (const QChar c : fileName)
        seed = (seed ^ c.unicode()) * 16777619u;
    DemoRandom random(seed);
    const int frames = int(voice.seconds * sampleRate);
    QVector<double> signal(frames, 0.0);
    double phase = 0.0;
    double lastNoise = 0.0;
    for (int i = 0; i < frames; ++i) {
        const double t = i / sampleRate;
        // The pitch falls from startHz towards endHz with a 40 ms time constant. For a kick going
        // from 110 to 42 Hz, at t = 40 ms the pitch is 42 + 68/e, about 67 Hz.
        const double glide = voice.endHz + (voice.startHz - voice.endHz) * std::exp(-t / 0.04);
        // Adding to the phase, rather than using glide times t, keeps the wave continuous while
        // its frequency moves.
        phase += 2 * pi * glide / sampleRate;
        double value = voice.startHz > 0 ? std::sin(phase) * std::exp(-t / voice.toneDecay) : 0;
        double noise = random.noise();
        if (voice.highNoise) {
            // The first difference of two values in -1..1 spans -2..2, and halving it brings it
            // back to -1..1 while damping the low frequencies.
            const double high = noise - lastNoise;
            lastNoise = noise;
            noise = high * 0.5;
        }
        // A clap is a few quick bursts.
        double bursts = 1.0;
        if (fileName.startsWith(QLatin1String("Clap")))
            bursts = t < 0.03 ? (std::fmod(t, 0.01) < 0.004 ? 1.0 : 0.2) : 1.0;
        value += voice.noiseLevel * noise * bursts * std::exp(-t / voice.noiseDecay);
        signal[i] = value;
    }
    if (voice.ambience)
        for (int echo = 1; echo <= 3; ++echo) {
            const int delay = int(0.045 * echo * sampleRate);
            // Walking backwards leaves signal[i - delay] untouched by the current pass, so each
            // echo copies the signal as it stood before that pass. The delays are 1440, 2880 and
            // 4320 frames, at gains of 0.35, 0.1225 and about 0.043. A sample shorter than a delay
            // gets no echo from it.
            for (int i = frames - 1; i >= delay; --i)
                signal[i] += signal[i - delay] * std::pow(0.35, echo);
        }
    QByteArray pcm(frames * 2, '\0');
    for (int i = 0; i < frames; ++i) {
        // The last 64 frames ramp down to avoid a click at the end: frame frames-1 is scaled by
        // 1/64.
        const double fade = i > frames - 64 ? (frames - i) / 64.0 : 1.0;
        // Scaling by 0.7 and clamping to ±1 keeps stacked echoes and noise from wrapping around in
        // the 16-bit conversion.
        const double clipped = std::max(-1.0, std::min(1.0, signal[i] * 0.7 * fade));
        qToLittleEndian<qint16>(qint16(std::lround(clipped * 32767)), pcm.data() + 2 * i);
    }
    return pcm;
}
