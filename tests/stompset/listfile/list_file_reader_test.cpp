// Hostile and damaged list files, read as Stompset and the writer tool read them.
#include "listfile/list_file_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using ListFile::Check;

// Outcome of one ListFile::read: model starts at -1 so an uncalled callback stays visible, and
// called records whether read handed the settings over at all.
struct Read {
    Check check = Check::Plain;
    bool called = false;
    int model = -1;
    QStringList effects;
};

// The callback reads the model index (0 when absent) and the keys of the effects group; it runs
// only when read lets the file through.
Read readList(const QString& path) {
    Read result;
    result.check = ListFile::read(path, [&result](QSettings& settings) {
        result.called = true;
        result.model = settings.value(QStringLiteral("options/stompBoxIndex"), 0).toInt();
        settings.beginGroup(QStringLiteral("effects"));
        result.effects = settings.childKeys();
    });
    return result;
}

// Writes text to name in dir and returns the path; a failed open or short write fails the current
// test, but the path is still returned.
QString writeFile(const QTemporaryDir& dir, const QByteArray& text,
                  const QString& name = QStringLiteral("test.lst")) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
    return path;
}

// Stompset's own list for `records` effects, padded with blank lines to `size` bytes.
QByteArray plainList(int records, qint64 size = 0) {
    // Every third effect is true and the rest false; padding uses newlines, so the text stays a
    // plain list at any size.
    QByteArray text = "[main]\nversion=1\n\n[options]\nstompBoxIndex=4\nwriteDrumSamples=true\n\n"
                      "[effects]\n";
    for (int key = 1; key <= records; ++key)
        text += QByteArray::number(key) + (key % 3 ? "=false\n" : "=true\n");
    if (size > text.size())
        text += QByteArray(size - text.size(), '\n');
    return text;
}

struct TextCase {
    const char* what;
    QByteArray text;
    Check check;
};

// checkText on the bytes and read on a file of them must agree, and the callback runs only for
// Plain, so a refused or oversized file never reaches it.
TEST(ListFile, RefusesSerialisedValuesBeforeQtParsesThem) {
    const QByteArray head = "[options]\nstompBoxIndex=4\n[effects]\n1=true\n";
    const TextCase cases[] = {
        {"a list Qt would allocate without bound for",
         head + "2=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n", Check::NotPlain},
        {"a byte array", head + "2=@ByteArray(true)\n", Check::NotPlain},
        {"in a group the program never reads",
         "[other]\nx=@Variant(\\0\\0\\0\\v\\x10\\0\\0\\0)\n" + head, Check::NotPlain},
        {"quoted", head + "2=\"@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\"\n", Check::NotPlain},
        {"spelt with an escape", head + "2=\\x40Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n",
         Check::NotPlain},
        {"in a list of values", head + "2=true, @Rect(1 2 3 4)\n", Check::NotPlain},
        {"in a key", head + "@2=true\n", Check::NotPlain},
        {"one byte over the cap", plainList(10, ListFile::maxSize + 1), Check::TooLarge},
        {"at the cap", plainList(10, ListFile::maxSize), Check::Plain},
        {"10,000 effects", plainList(10000), Check::Plain},
        {"binary noise without marks", QByteArray("\0\xff\x01[=]\n=\n", 9), Check::Plain},
        {"empty", QByteArray(), Check::Plain},
    };
    QTemporaryDir dir;
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ListFile::checkText(c.text), c.check);
        const Read read = readList(writeFile(dir, c.text));
        EXPECT_EQ(read.check, c.check);
        EXPECT_EQ(read.called, c.check == Check::Plain);
    }
}

TEST(ListFile, APlainListReadsAsQtReadsIt) {
    QTemporaryDir dir;
    const Read read = readList(writeFile(dir, plainList(10000)));
    EXPECT_EQ(read.model, 4);
    EXPECT_EQ(read.effects.size(), 10000);
}

// A missing file passes as Plain and the callback still runs, seeing default values: model 0 and
// no effects.
TEST(ListFile, AListThatCannotBeOpenedReadsAsEmpty) {
    QTemporaryDir dir;
    const Read missing = readList(dir.filePath(QStringLiteral("none.lst")));
    EXPECT_EQ(missing.check, Check::Plain);
    EXPECT_TRUE(missing.called);
    EXPECT_EQ(missing.model, 0);
    EXPECT_TRUE(missing.effects.isEmpty());
}

TEST(ListFile, RefusesWhatIsNotAFileWithoutWaitingOnIt) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.lst"));
    // mkfifo is POSIX, so this test needs a system that provides it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_EQ(readList(fifo).check, Check::NotAFile); // opening it would wait for a writer
    // A directory path is refused the same way.
    EXPECT_EQ(readList(dir.path()).check, Check::NotAFile);
    EXPECT_FALSE(readList(fifo).called);
}

TEST(ListFile, ALinkToAPlainListIsFollowed) {
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("link.lst"));
    // QFile::link makes a symbolic link here; read follows it and sees the three effects.
    ASSERT_TRUE(QFile::link(writeFile(dir, plainList(3)), link));
    EXPECT_EQ(readList(link).effects.size(), 3);
}

} // namespace

namespace {

// What Qt's own reader makes of a settings text: true when any value it
// returns is not text (a serialised object).
bool qtReadsAnObject(const QTemporaryDir& dir, const QByteArray& text) {
    // A name of its own each time: Qt caches what it read by file name.
    static int files = 0;
    // IniFormat on the given path, so Qt parses exactly the bytes written.
    QSettings settings(writeFile(dir, text, QStringLiteral("qt%1.cfg").arg(++files)),
                       QSettings::IniFormat);
    for (const QString& key : settings.allKeys()) {
        const QVariant value = settings.value(key);
        // Plain text comes back as a String or a StringList (for comma lists); any other type
        // means Qt built an object from the text.
        if (value.type() != QVariant::String && value.type() != QVariant::StringList)
            return true;
    }
    return false;
}

} // namespace

// The settings file keeps a folder path; Qt writes it with escapes, and the
// check must let Qt's own file through and stop every way Qt could be made to
// read an object. Every case is checked against Qt itself, with objects that
// are harmless to build: a refused case is only worth its place when Qt really
// reads an object there.
TEST(SettingsFile, PassesWhatQtWritesAndRefusesWhatQtWouldDeserialise) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("written.cfg"));
    {
        // Qt writes the file in this scope; the closing brace destroys written, which saves it
        // before it is read back.
        QSettings written(path, QSettings::IniFormat);
        // The path mixes non-ASCII letters, commas, a semicolon, '=', quotes, a backslash and '@',
        // so Qt has to escape parts of it.
        written.setValue(QStringLiteral("main/lastEffectsListPatch"),
                         QString::fromUtf8("/home/юзер/списки a,b;c=d \"q\" \\x40 @ home/1a"));
        written.setValue(QStringLiteral("options/language"), 1);
        written.setValue(QStringLiteral("options/writeDrumSamples"), true);
        written.setValue(QStringLiteral("columns/column_PX-10_visible"), false);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray qtWritten = file.readAll();
    // Confirms that Qt's output holds a \x escape, so the first case really tests that escapes
    // pass.
    ASSERT_TRUE(qtWritten.contains("\\x44e")) << qtWritten.constData();

    struct Case {
        const char* what;
        QByteArray text;
        Check check;
    };
    // A plain value comes before each case, so a refusal comes from the case's own line.
    const QByteArray head = "[main]\nlastEffectsListPatch=/home/u\n[options]\n";
    const Case cases[] = {
        {"written by Qt", qtWritten, Check::Plain},
        {"an '@' inside a path", head + "k=/a/@b, c@d\n", Check::Plain},
        {"CR LF line ends", "[options]\r\nlanguage=1\r\n", Check::Plain},
        {"a variant", head + "k=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)\n", Check::NotPlain},
        {"after spaces", head + "k=  \t@Rect(1 2 3 4)\n", Check::NotPlain},
        {"quoted", head + "k=\"@Rect(1 2 3 4)\"\n", Check::NotPlain},
        {"after an empty quote", head + "k=\"\" @Rect(1 2 3 4)\n", Check::NotPlain},
        {"an item of a list", head + "k=a, @Rect(1 2 3 4)\n", Check::NotPlain},
        {"after an escape Qt drops", head + "k=\\q@Rect(1 2 3 4)\n", Check::NotPlain},
        {"after an escaped NUL Qt drops", head + QByteArray("k=\\\0@Rect(1 2 3 4)\n", 20),
         Check::NotPlain},
        {"after \\x without digits", head + "k=\\x@Rect(1 2 3 4)\n", Check::NotPlain},
        {"spelt in hex", head + "k=\\x40Rect(1 2 3 4)\n", Check::NotPlain},
        {"spelt in octal", head + "k=\\100Rect(1 2 3 4)\n", Check::NotPlain},
        {"spelt in more than 16 bits", head + "k=\\x10040Rect(1 2 3 4)\n", Check::NotPlain},
        {"on a continued line", head + "k=\\\n@Rect(1 2 3 4)\n", Check::NotPlain},
        {"after a line end of CR alone", head + "k=1\r@=x\rj=@Rect(1 2 3 4)\n", Check::NotPlain},
        {"with quotes in the key", head + "k\"x\"=a,@Rect(1 2 3 4)\n", Check::NotPlain},
        {"behind a quote open past the line end", head + "k=\"a\nb\",@Rect(1 2 3 4)\n",
         Check::NotPlain},
        {"one byte over the cap", head + QByteArray(ListFile::maxSize, '\n'), Check::TooLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The text check and the file check must agree on every case.
        EXPECT_EQ(ListFile::checkSettingsText(c.text), c.check);
        EXPECT_EQ(ListFile::checkSettingsFile(writeFile(dir, c.text)), c.check);
        // The size cap is the check's own limit, so only Plain and NotPlain are compared with Qt:
        // a refusal must mean Qt builds an object there, and Plain that it builds none.
        if (c.check != Check::TooLarge) {
            EXPECT_EQ(qtReadsAnObject(dir, c.text), c.check == Check::NotPlain);
        }
    }
}
