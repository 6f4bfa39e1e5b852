/*
 * Checks how protocol settings get from an INI file into a ProtocolSettings value. The fixture
 * tests go through LoadProtocolSettings, which picks the file from the environment, so they
 * redirect the environment into a temporary folder and put it back afterwards. The
 * ParseProtocolSettings tests need no files: they hand bytes and a display name straight to the
 * parser and look at the values or the error text that comes back.
 */
#include "protocol/protocol_settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavlero {
namespace {

// Points the environment at a fresh config folder for the duration of a test.
class ProtocolSettingsFiles : public testing::Test {
protected:
    // The old values must be read before they are replaced, or TearDown would restore the test's
    // own. The settings variable is removed because it wins over the config folder, so one left
    // set by the caller would decide which file is read.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_oldConfig = qgetenv("XDG_CONFIG_HOME");
        m_oldPath = qgetenv(kProtocolSettingsEnv);
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toLocal8Bit());
        qunsetenv(kProtocolSettingsEnv);
    }
    void TearDown() override {
        Restore("XDG_CONFIG_HOME", m_oldConfig);
        Restore(kProtocolSettingsEnv, m_oldPath);
    }
    // qgetenv gives a null array for a variable that does not exist, so such a variable is removed
    // again rather than left behind with an empty value.
    static void Restore(const char* name, const QByteArray& value) {
        if (value.isNull()) {
            qunsetenv(name);
        } else {
            qputenv(name, value);
        }
    }
    // Creates missing parent folders first, since QFile does not. The file is closed, and so
    // flushed, when it goes out of scope, before the caller starts to load it.
    QString Write(const QString& relative, const QByteArray& text) {
        const QString path = m_dir.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    QTemporaryDir m_dir;
    QByteArray m_oldConfig;
    QByteArray m_oldPath;
};

TEST_F(ProtocolSettingsFiles, WithoutAFileTheDefaultsApply) {
    const auto load = LoadProtocolSettings();
    ASSERT_TRUE(load.ok) << load.error.toStdString();
    EXPECT_EQ(load.settings, ProtocolSettings::Defaults());
    EXPECT_TRUE(load.source.isEmpty());
    const auto d = ProtocolSettings::Defaults();
    // The parser refuses a file whose two sequences are equal, so the defaults must keep that rule
    // themselves.
    EXPECT_NE(d.clientSequence, d.commSequence);
}

TEST_F(ProtocolSettingsFiles, ReadsTheConfigFolderAndAbsentKeysKeepTheirDefaults) {
    // The digest_text under [other] has five characters, which [protocol] would refuse, so a
    // successful load shows that foreign sections are skipped. Mixed line ends and spaces around
    // the equals sign must not reach the values.
    const QString path = Write("config/tavlero/protocol.ini", "; shared with the server\n"
                                                              "[other]\ndigest_text=nope!\n"
                                                              "[protocol]\r\n"
                                                              "digest_text = Ab1$\r\n"
                                                              "client_sequence=-7\n");
    EXPECT_EQ(ProtocolSettingsPath(), path);
    const auto load = LoadProtocolSettings();
    ASSERT_TRUE(load.ok) << load.error.toStdString();
    EXPECT_EQ(load.source, path);
    auto expected = ProtocolSettings::Defaults();
    expected.digestText = {'A', 'b', '1', '$'};
    expected.clientSequence = -7;
    EXPECT_EQ(load.settings, expected);
}

TEST_F(ProtocolSettingsFiles, TheEnvironmentNamesTheFileAndAMissingNamedFileIsAnError) {
    Write("config/tavlero/protocol.ini", "[protocol]\ncomm_sequence=1\n");
    const QString named =
        Write("elsewhere.ini", "[protocol]\ntrailer_constant=4294967295\ncomm_sequence=2\n");
    qputenv(kProtocolSettingsEnv, named.toLocal8Bit());
    const auto load = LoadProtocolSettings();
    ASSERT_TRUE(load.ok) << load.error.toStdString();
    EXPECT_EQ(load.settings.trailerConstant, 4294967295u);
    EXPECT_EQ(load.settings.commSequence, 2);

    // The config folder still holds a usable file here; a wrong name must fail rather than fall
    // back to it.
    qputenv(kProtocolSettingsEnv, m_dir.filePath("missing.ini").toLocal8Bit());
    const auto missing = LoadProtocolSettings();
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.error.contains("missing.ini"));
}

TEST(ProtocolSettingsParse, RefusesMalformedValuesWithoutRepeatingThem) {
    struct Case {
        const char* text;
        const char* mentions;
    };
    // Range cases sit one step outside: 4294967296 is 2^32, 2147483648 is INT32_MAX + 1 and
    // -2147483649 is INT32_MIN - 1. Equal sequences and a repeated key are refused although each
    // value would be valid alone.
    const Case cases[] = {
        {"[protocol]\ndigest_text=abc\n", "digest_text"},
        {"[protocol]\ndigest_text=abcde\n", "digest_text"},
        {"[protocol]\ndigest_text=a c\n", "digest_text"},
        {"[protocol]\ndigest_text=\xc4\xe3xy\n", "digest_text"},
        {"[protocol]\ntrailer_constant=4294967296\n", "trailer_constant"},
        {"[protocol]\ntrailer_constant=-1\n", "trailer_constant"},
        {"[protocol]\ntrailer_constant=0x10\n", "trailer_constant"},
        {"[protocol]\ntrailer_constant=\n", "trailer_constant"},
        {"[protocol]\nclient_sequence=2147483648\n", "client_sequence"},
        {"[protocol]\nclient_sequence=12abc\n", "client_sequence"},
        {"[protocol]\nclient_sequence=+5\n", "client_sequence"},
        {"[protocol]\ncomm_sequence=1 2\n", "comm_sequence"},
        {"[protocol]\ncomm_sequence=-2147483649\n", "comm_sequence"},
        {"[protocol]\nclient_sequence=5\ncomm_sequence=5\n", "must differ"},
        {"[protocol]\ndigest_txt=abcd\n", "unknown key"},
        {"[protocol]\ndigest_text=abcd\ndigest_text=abce\n", "twice"},
        {"[protocol]\njust some words\n", "key=value"},
        {"[protocol\ndigest_text=abcd\n", "section"},
    };
    for (const auto& c : cases) {
        const auto load = ParseProtocolSettings(QByteArray(c.text), "test.ini");
        EXPECT_FALSE(load.ok) << c.text;
        EXPECT_TRUE(load.error.contains(c.mentions)) << c.text << " -> " << load.error.toStdString();
        EXPECT_TRUE(load.error.startsWith("test.ini")) << load.error.toStdString();
        for (const char* value : {"abcde", "4294967296", "12abc", "abce"}) {
            EXPECT_FALSE(load.error.contains(value))
                << "the error repeats a value: " << load.error.toStdString();
        }
    }
}

TEST(ProtocolSettingsParse, AcceptsTheExtremesOfEachRange) {
    // A UTF-8 byte order mark before the first section is skipped. '!' and '~' are the two ends of
    // printable ASCII once the space is left out.
    const auto load = ParseProtocolSettings("\xEF\xBB\xBF[protocol]\ndigest_text=~!09\ntrailer_constant=0\n"
                                            "client_sequence=-2147483648\ncomm_sequence=2147483647\n",
                                            "test.ini");
    ASSERT_TRUE(load.ok) << load.error.toStdString();
    EXPECT_EQ(load.settings.digestText, (std::array<char, 4>{'~', '!', '0', '9'}));
    EXPECT_EQ(load.settings.trailerConstant, 0u);
    EXPECT_EQ(load.settings.clientSequence, INT32_MIN);
    EXPECT_EQ(load.settings.commSequence, INT32_MAX);
}

} // namespace
} // namespace tavlero
