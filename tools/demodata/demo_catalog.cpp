/*
 * Generates a fixed, repeatable catalogue of fictional effect records and writes it as
 * semicolon-separated text. A table of effect types, each with a file prefix, a record count and a
 * list of kinds, is walked in order; each record pairs a kind with a character adjective and gets
 * module sizes in flash blocks and a set of model marks, all drawn from one random sequence seeded
 * with 2026. Records past the base set are renamed copies that keep the base file names. The CSV
 * writer turns any record list into UTF-8 lines under a fixed header.
 */
#include "demodata/demo_catalog.h"

#include "demodata/demo_random.h"
#include "flashfs/flash_format.h"

#include <QStringList>

namespace {

// One kind of effect within a type: the noun that ends the record name and the English and Russian
// description sentences.
struct Kind {
    const char* noun;
    const char* english;
    const char* russian;
};

// One effect type: its type code, display name, three-letter file prefix, how many records it
// yields and the kinds cycled through for them.
struct TypeSpec {
    int type;
    const char* typeName;
    const char* prefix;
    int count;
    QVector<Kind> kinds;
};

struct Character {
    const char* english;
    const char* russian;
};

// Adjectives with their Russian forms; the English word starts each record name and both forms end
// the descriptions.
const Character characters[] = {
    {"Studio", "студийный"},     {"Vintage", "винтажный"},  {"Smooth", "плавный"},
    {"Bright", "яркий"},         {"Dark", "тёмный"},        {"Warm", "тёплый"},
    {"Tight", "плотный"},        {"Wide", "широкий"},       {"Deep", "глубокий"},
    {"Soft", "мягкий"},          {"Hard", "жёсткий"},       {"Clean", "чистый"},
    {"Classic", "классический"}, {"Modern", "современный"}, {"Mellow", "бархатный"},
    {"Punchy", "напористый"},    {"Silky", "шелковистый"},  {"Fat", "густой"},
    {"Thin", "тонкий"},          {"Crisp", "хрусткий"}};
constexpr int characterCount = int(sizeof(characters) / sizeof(characters[0]));

// Built on the first call. Keys follow the order of this table, not the type code, so the counts
// sum to keys 1 to 225 and the single Utility entry, listed last, gets key 225.
const QVector<TypeSpec>& typeSpecs() {
    static const QVector<TypeSpec> specs = {
        {0x01,
         "Dynamics",
         "DYN",
         20,
         {{"Comp", "Compressor that evens out the level of the playing.",
           "Компрессор, выравнивающий громкость игры."},
          {"Gate", "Noise gate that mutes the hum between notes.",
           "Шумоподавитель, убирающий фон между нотами."},
          {"Limiter", "Limiter that keeps the peaks under a set level.",
           "Лимитер, удерживающий пики ниже заданного уровня."},
          {"Sustainer", "Sustainer that lets the notes ring longer.",
           "Сустейнер, продлевающий звучание нот."}}},
        {0x02,
         "Filter",
         "FLT",
         22,
         {{"Auto Wah", "Auto-wah that follows the picking dynamics.",
           "Автовау, следующий за силой звукоизвлечения."},
          {"EQ", "Equalizer for shaping the tone.", "Эквалайзер для формирования тембра."},
          {"Sweep", "Resonant filter swept by a slow oscillator.",
           "Резонансный фильтр, управляемый медленным генератором."}}},
        {0x03,
         "Drive",
         "DRV",
         28,
         {{"Overdrive", "Overdrive with a gentle clipping of the signal.",
           "Овердрайв с мягким ограничением сигнала."},
          {"Distortion", "Distortion with a long sustain.", "Дисторшн с долгим сустейном."},
          {"Fuzz", "Fuzz with a thick, saturated sound.", "Фузз с плотным насыщенным звуком."},
          {"Boost", "Clean boost that drives the next stage harder.",
           "Чистый бустер, сильнее нагружающий следующий каскад."}}},
        {0x04,
         "AMP Simulator",
         "AMP",
         24,
         {{"Combo", "Simulation of a combo amplifier.", "Имитация комбоусилителя."},
          {"Stack", "Simulation of an amplifier stack with a closed cabinet.",
           "Имитация усилительного стека с закрытым кабинетом."},
          {"Practice Amp", "Simulation of a small practice amplifier.",
           "Имитация небольшого учебного усилителя."}}},
        {0x05,
         "Bass AMP Simulator",
         "BAM",
         10,
         {{"Bass Amp", "Simulation of a bass amplifier with a large cabinet.",
           "Имитация басового усилителя с большим кабинетом."},
          {"Bass Head", "Simulation of a tube bass head.",
           "Имитация лампового басового усилителя."}}},
        {0x06,
         "Modulation",
         "MOD",
         30,
         {{"Chorus", "Chorus that thickens the sound.", "Хорус, уплотняющий звук."},
          {"Flanger", "Flanger with a sweeping comb filter.",
           "Флэнджер с движущимся гребенчатым фильтром."},
          {"Phaser", "Phaser with a slow rotating sweep.",
           "Фейзер с медленным вращающимся эффектом."},
          {"Tremolo", "Tremolo that modulates the volume.", "Тремоло, модулирующее громкость."},
          {"Vibrato", "Vibrato that modulates the pitch.", "Вибрато, модулирующее высоту тона."}}},
        {0x07,
         "SFX",
         "SFX",
         16,
         {{"Octave", "Pitch shifter one octave up or down.", "Октавер на октаву вверх или вниз."},
          {"Slicer", "Slicer that chops the sound in rhythm.", "Слайсер, нарезающий звук в ритме."},
          {"Ring Mod", "Ring modulator for metallic tones.",
           "Кольцевой модулятор для металлических звуков."}}},
        {0x08,
         "Delay",
         "DLY",
         22,
         {{"Delay", "Digital delay with clear repeats.", "Цифровая задержка с чистыми повторами."},
          {"Tape Echo", "Tape echo with fading repeats.", "Ленточное эхо с затухающими повторами."},
          {"Ping Pong", "Delay that bounces its repeats between two channels.",
           "Задержка, чередующая повторы между двумя каналами."}}},
        {0x09,
         "Reverb",
         "REV",
         20,
         {{"Room", "Reverb of a small room.", "Реверберация небольшой комнаты."},
          {"Hall", "Hall reverb with a long tail.", "Реверберация зала с долгим хвостом."},
          {"Spring", "Spring reverb of an old amplifier.",
           "Пружинная реверберация старого усилителя."},
          {"Plate", "Plate reverb with a dense sound.",
           "Пластинчатая реверберация с плотным звуком."}}},
        {0x0B,
         "Pedal",
         "PED",
         12,
         {{"Pedal Wah", "Wah controlled by the expression pedal.",
           "Вау, управляемое педалью экспрессии."},
          {"Volume", "Volume pedal.", "Педаль громкости."},
          {"Bend", "Pitch bend pedal.", "Педаль изменения высоты тона."}}},
        {0x14,
         "Bass Drive",
         "BDR",
         14,
         {{"Bass Drive", "Bass overdrive that keeps the low end.",
           "Басовый овердрайв, сохраняющий низы."},
          {"Bass Fuzz", "Bass fuzz with a blend of the clean signal.",
           "Басовый фузз с подмешиванием чистого сигнала."}}},
        {0x16,
         "Bass Drive",
         "BDX",
         6,
         {{"Bass Crunch", "Bass distortion with a tight low end.",
           "Басовый дисторшн с плотными низами."}}},
        {0x0A,
         "Utility",
         "UTL",
         1,
         {{"Tuner", "Tuner of a type this program does not list.",
           "Тюнер того типа, который программа не показывает."}}},
    };
    return specs;
}

// Types that get a second, bass module file and bass-weighted model marks.
bool isBass(int type) {
    return type == 0x05 || type == 0x14 || type == 0x16;
}

// Mostly 3 to 8 blocks, now and then a small or a large module.
int moduleSize(DemoRandom& random) {
    const int roll = random.between(0, 19);
    const int blocks = roll == 0   ? random.between(1, 2)
                       : roll == 1 ? random.between(9, 12)
                                   : random.between(3, 8);
    constexpr int payload = int(flashfs::BlockPayloadSize);
    // Whole blocks before the last plus 1 to payload bytes in the last, so the size needs exactly
    // blocks blocks: with 4 blocks it lies from 3*payload+1 to 4*payload.
    return (blocks - 1) * payload + random.between(1, payload);
}

void assignMarks(DemoEffect& effect, DemoRandom& random) {
    const int family = random.between(0, 19); // 0..2 PX only, 3..5 Q only, the rest both
    const bool px = family <= 2 || family >= 6;
    const bool q = family >= 3;
    // One record in four shows "-" in every slot left without a mark; the rest leave those slots
    // empty.
    const QString absent = random.between(0, 3) == 0 ? QStringLiteral("-") : QString();
    for (QString& mark : effect.marks)
        mark = absent;
    if (px) {
        // Slots 0 to 2 are PX-10, PX-20 and PX-30. Other types always get PX-10 and PX-30 and get
        // PX-20 one time in three; bass types always get PX-20, PX-10 one time in five and PX-30
        // one time in four. The || short-circuits, so each extra draw happens only in the less
        // common case.
        const bool bass = isBass(effect.type);
        if (!bass || random.between(0, 4) == 0)
            effect.marks[0] = QStringLiteral("PX-10");
        if (bass || random.between(0, 2) == 0)
            effect.marks[1] = QStringLiteral("PX-20");
        if (!bass || random.between(0, 3) == 0)
            effect.marks[2] = QStringLiteral("PX-30");
    }
    if (q) {
        // Slot 3 gets Q1 or Q1P in five draws of six; slot 4 always gets Q2 or Q2P; each P form
        // comes one time in four.
        if (random.between(0, 5) != 0)
            effect.marks[3] =
                random.between(0, 3) == 0 ? QStringLiteral("Q1P") : QStringLiteral("Q1");
        effect.marks[4] = random.between(0, 3) == 0 ? QStringLiteral("Q2P") : QStringLiteral("Q2");
    }
}

} // namespace

QVector<DemoEffect> demoBaseEffects() {
    QVector<DemoEffect> effects;
    // Every record takes its draws from this one sequence in a fixed order (file size, bass file
    // size, marks), so adding, removing or moving a draw or a table entry changes every later
    // record.
    DemoRandom random(2026);
    int key = 1;
    for (const TypeSpec& spec : typeSpecs()) {
        for (int j = 0; j < spec.count; ++j, ++key) {
            // Kinds cycle, and the character moves on by 7 at each full cycle, offset by the type:
            // Dynamics (type 1, four kinds) at j = 5 takes kind 1, Gate, and character (1*7 + 3) %
            // 20 = 10, Hard, giving "Hard Gate".
            const Kind& kind = spec.kinds[j % spec.kinds.size()];
            const Character& character =
                characters[(j / spec.kinds.size() * 7 + spec.type * 3) % characterCount];
            DemoEffect effect;
            effect.key = key;
            effect.type = spec.type;
            effect.typeName = QString::fromUtf8(spec.typeName);
            effect.name = QString::fromUtf8(character.english) + QLatin1Char(' ') +
                          QString::fromUtf8(kind.noun);
            effect.descriptionEnglish = QString::fromUtf8(kind.english) +
                                        QStringLiteral(" Character: ") +
                                        QString::fromUtf8(character.english).toLower() + '.';
            effect.descriptionRussian = QString::fromUtf8(kind.russian) +
                                        QStringLiteral(" Характер: ") +
                                        QString::fromUtf8(character.russian) + '.';
            // The key is zero-padded to three digits, so the first Filter record, key 21, becomes
            // FLT021.TDL.
            const QString number = QStringLiteral("%1").arg(key, 3, 10, QLatin1Char('0'));
            effect.fileName = QString::fromLatin1(spec.prefix) + number + QStringLiteral(".TDL");
            effect.fileSize = moduleSize(random);
            if (isBass(spec.type)) {
                // The bass file is the main name behind B_, with a size from its own draw.
                effect.bassFileName = QStringLiteral("B_") + effect.fileName;
                effect.bassFileSize = moduleSize(random);
            }
            assignMarks(effect, random);
            effects << effect;
        }
    }
    return effects;
}

QVector<DemoEffect> demoEffects(int count) {
    const QVector<DemoEffect> base = demoBaseEffects();
    // Counts up to the base size take the front of the base set; past it each key copies
    // base[(key-1) % size] with its file names and sizes and adds the key to the name, so key 226
    // copies key 1.
    QVector<DemoEffect> effects = base.mid(0, qMin(count, base.size()));
    for (int key = base.size() + 1; key <= count; ++key) {
        DemoEffect effect = base[(key - 1) % base.size()];
        effect.key = key;
        effect.name += QStringLiteral(" %1").arg(key);
        effects << effect;
    }
    return effects;
}

QByteArray demoCatalogCsv(const QVector<DemoEffect>& effects) {
    // Fields are joined with ';' and not quoted; none of the texts in the tables above holds a
    // ';'.
    QString text = QStringLiteral("Key;Name;File;Bass file;PX-10;PX-20;PX-30;Q1/Q1P;Q2/Q2P;"
                                  "Description;Описание;Type name;Type;End\n");
    for (const DemoEffect& e : effects) {
        QStringList fields;
        fields << QString::number(e.key) << e.name << e.fileName << e.bassFileName;
        // The five marks fill the PX-10 to Q2/Q2P columns in slot order.
        for (const QString& mark : e.marks)
            fields << mark;
        fields << e.descriptionEnglish << e.descriptionRussian << e.typeName
               << QString::number(e.type, 16).toUpper() << QStringLiteral("0");
        text += fields.join(QLatin1Char(';')) + QLatin1Char('\n');
    }
    return text.toUtf8();
}
