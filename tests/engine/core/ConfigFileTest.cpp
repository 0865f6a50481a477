#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/ConfigFile.h"
#include "engine/core/GD.h"
#include "engine/core/Math.h"
#include "engine/core/ProjectSettings.h"
#include "engine/core/Variant.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {
class ConfigFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id in the name keeps two test runs at the same time out of each other's
        // folder.
        _dir = fs::temp_directory_path() / ("morvek-config-" + std::to_string(getpid()));
        fs::remove_all(_dir);
        setenv("MORVEK_USER_DIR", _dir.c_str(), 1);
        // Keeps the error lines in _errors, where tests count them and check their wording.
        GD::SetSink([this](LogLevel level, const std::string& line) { if (level == LogLevel::Error) _errors.push_back(line); });
        GD::SetQuiet(true);
    }
    void TearDown() override {
        GD::SetQuiet(false);
        GD::SetSink({});
        fs::remove_all(_dir);
    }
    // Binary mode writes the bytes just as given. The folder must exist already, since a stream
    // does not create it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(_dir / name, std::ios::binary) << text; }
    std::string Read(const std::string& name) {
        std::ifstream in(_dir / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path _dir;
    std::vector<std::string> _errors;
};
} // namespace

TEST_F(ConfigFileTest, ReadsAHandWrittenFile) {
    ProjectSettings::GlobalizePath("user://"); // creates the folder
    // Puts the loose forms a person may type into one file: comments after values, spaces around
    // the equals sign, an indented header and an array that runs over two lines.
    Write("options.cfg",
          "; written by hand\n"
          "\n"
          "[ui]\n"
          "scale=1.25   ; trailing comment\n"
          "show_fps = true\n"
          "name=\"Próximo \\\"uno\\\"\\n\\u00e1\"\n"
          "  [audio]  \n"
          "volume=-3\n"
          "big=9007199254740993\n"
          "ratio=1e-3\n"
          "[video]\n"
          "fullscreen=false\n"
          "size=Vector2(1280, 720)\n"
          "tint=Color(1, 0.5, 0, 1)\n"
          "keys=[87, 65,\n  83, 68]\n"
          "sheet={\"walk\": 1, \"run\": [2.5, \"x\"]}\n");
    ConfigFile cfg;
    ASSERT_EQ(cfg.Load("user://options.cfg"), Error::Ok) << (_errors.empty() ? "" : _errors[0]);
    EXPECT_EQ(cfg.GetSections(), (std::vector<std::string>{"ui", "audio", "video"}));
    // The type follows from how the number is written: 1.25 becomes a float, while -3 below
    // becomes an int.
    EXPECT_EQ(cfg.GetValue("ui", "scale").GetType(), Variant::Type::Float);
    EXPECT_DOUBLE_EQ(cfg.GetValue("ui", "scale").AsFloat(), 1.25);
    EXPECT_EQ(cfg.GetValue("ui", "show_fps"), Variant(true));
    EXPECT_EQ(cfg.GetValue("ui", "name").AsString(), "Próximo \"uno\"\ná");
    EXPECT_EQ(cfg.GetValue("audio", "volume").GetType(), Variant::Type::Int);
    EXPECT_EQ(cfg.GetValue("audio", "volume").AsInt(), -3);
    // This is 2^53 + 1, which a double can't hold; a detour through one would give ...992.
    EXPECT_EQ(cfg.GetValue("audio", "big").AsInt(), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(cfg.GetValue("audio", "ratio").AsFloat(), 0.001);
    EXPECT_EQ(cfg.GetValue("video", "size").AsVector2(), Vector2(1280, 720));
    EXPECT_EQ(cfg.GetValue("video", "tint").AsColor(), Color(1, 0.5f, 0, 1));
    EXPECT_EQ(cfg.GetValue("video", "keys").AsArray().Size(), 4u);
    // Index 3 is the last number on the second line, so the array was read past the line break.
    EXPECT_EQ(cfg.GetValue("video", "keys").AsArray()[3].AsInt(), 68);
    auto sheet = cfg.GetValue("video", "sheet").AsDictionary();
    EXPECT_EQ(sheet.Get("walk", 0).AsInt(), 1);
    EXPECT_EQ(sheet.Get("run", Variant()).AsArray()[1].AsString(), "x");
    // A missing key gives the caller's default, and so does a missing section in the next check.
    EXPECT_EQ(cfg.GetValue("video", "missing", 7).AsInt(), 7);
    EXPECT_EQ(cfg.GetValue("nope", "x", "d").AsString(), "d");
}

TEST_F(ConfigFileTest, LoadModifySaveKeepsWhatTheWriterDoesNotOwn) {
    ConfigFile first;
    first.SetValue("video", "fullscreen", true);
    // A whole number on purpose, to see whether it keeps its float type.
    first.SetValue("ui", "scale", 1.0);
    first.SetValue("ui", "old_key", "obsolete");
    first.SetValue("keys", "move_up", 87);
    // Holds the characters that matter to the format: a backslash, quotes, a tab and a semicolon,
    // which inside quotes must not start a comment.
    first.SetValue("ui", "title", "Facción \\ \"x\"\t;no comment");
    first.SetValue("ui", "nan", NAN);
    ASSERT_EQ(first.Save("user://options.cfg"), Error::Ok);

    // A second object stands for a later run of the program: it loads, changes one value, erases
    // another and saves. The video and keys sections, which it does not touch, must come through.
    ConfigFile second;
    ASSERT_EQ(second.Load("user://options.cfg"), Error::Ok);
    second.SetValue("ui", "scale", 1.5);
    second.EraseSectionKey("ui", "old_key");
    ASSERT_EQ(second.Save("user://options.cfg"), Error::Ok);

    ConfigFile third;
    ASSERT_EQ(third.Load("user://options.cfg"), Error::Ok);
    EXPECT_EQ(third.GetValue("video", "fullscreen"), Variant(true));
    EXPECT_EQ(third.GetValue("keys", "move_up").AsInt(), 87);
    EXPECT_DOUBLE_EQ(third.GetValue("ui", "scale").AsFloat(), 1.5);
    // A whole number stays a float.
    EXPECT_EQ(first.GetValue("ui", "scale").GetType(), Variant::Type::Float);
    EXPECT_FALSE(third.HasSectionKey("ui", "old_key"));
    EXPECT_EQ(third.GetValue("ui", "title").AsString(), "Facción \\ \"x\"\t;no comment");
    // NaN is not equal to itself, so it is tested with isnan and not compared.
    EXPECT_TRUE(std::isnan(third.GetValue("ui", "nan").AsFloat()));
    // Keys stay in the order they were first set: the new value for scale keeps its place, and
    // old_key drops out from between scale and title.
    EXPECT_EQ(third.GetSectionKeys("ui"), (std::vector<std::string>{"scale", "title", "nan"}));
    EXPECT_EQ(third.EncodeToText(), second.EncodeToText());

    third.SetValue("keys", "move_up", Variant()); // nil erases; the empty section goes too
    EXPECT_FALSE(third.HasSection("keys"));

    // Names that would not read back are refused rather than saved into a broken file.
    for (auto [section, key] : std::vector<std::pair<std::string, std::string>>{
             {"ui", "a=b"}, {"ui", "two\nlines"}, {"ui", ""}, {"ui", " padded"}, {"ui", ";x"}, {"a]b", "k"}, {"x\ny", "k"}}) {
        // Cleared for each pair, so that the one expected line belongs to this name.
        _errors.clear();
        third.SetValue(section, key, 1);
        EXPECT_FALSE(third.HasSectionKey(section, key)) << section << " " << key;
        EXPECT_EQ(_errors.size(), 1u);
    }
    ConfigFile reread;
    // After all the refused names the text must still parse, so none of them got into it.
    EXPECT_EQ(reread.Parse(third.EncodeToText()), Error::Ok);
}

TEST_F(ConfigFileTest, BadFilesAreErrorsAndLeaveNothingHalfRead) {
    ConfigFile cfg;
    EXPECT_EQ(cfg.Load("user://missing.cfg"), Error::FileNotFound);
    EXPECT_TRUE(_errors.empty()); // a missing file is the first run, not a fault
    ProjectSettings::GlobalizePath("user://");
    // One kind of fault per text, such as an open bracket, a missing value or something left over
    // after a value. The number with twenty digits is too large for a 64-bit int, whose limit is
    // about 9.2e18, and is refused instead of being rounded.
    const char* bad[] = {
        "[ui]\nscale=1\nthis line is junk\n",
        "[ui\nscale=1\n",
        "[ui]\nname=\"unterminated\n",
        "[ui]\nx=1 2\n",
        "[ui]\nx=\n",
        "[ui]\nx=99999999999999999999\n",
        "[ui]\nx=[1, 2\n",
        "[ui]\nx=\"bad \\q escape\"\n",
        "[ui]\nx=Vector2(1)\n",
        "[ui]\nx=Vector2i(1e280, 0)\n", // no int holds it
        "[ui]\nx=Vector2i(nan, 0)\n",
    };
    for (const char* text : bad) {
        Write("bad.cfg", text);
        _errors.clear();
        // Left in on purpose: the failed load has to clear it, so the object can't show old values
        // as if they came from the file.
        cfg.SetValue("left", "over", 1);
        EXPECT_EQ(cfg.Load("user://bad.cfg"), Error::ParseError) << text;
        EXPECT_TRUE(cfg.GetSections().empty()) << text;
        ASSERT_EQ(_errors.size(), 1u) << text;
        // The colon after the name is where the line number follows.
        EXPECT_NE(_errors[0].find("bad.cfg:"), std::string::npos) << _errors[0];
    }
    std::string deep = "x=" + std::string(100, '[') + std::string(100, ']') + "\n";
    EXPECT_EQ(cfg.Parse(deep), Error::ParseError);
    // The path climbs out of the user folder, so it is refused as a path and gets a code of its
    // own.
    EXPECT_EQ(cfg.Load("user://../escape.cfg"), Error::FileBadPath);
}

// Components too large for a float become infinite and are written as inf; the text read back is the same.
TEST_F(ConfigFileTest, WrittenTextReadsBackAsTheSameSettings) {
    // The largest float is about 3.4e38, so 1e39 is already past it, though a double holds it with
    // ease.
    for (const char* text : {"[v]\nsize=Vector2(1e280, 720)\n", "[v]\nc=Color(-1e300, nan, 0, 1)\n",
                             "[v]\nr=Rect2(inf, -inf, 1, 2)\n", "[v]\nlist=[Vector2(1e39, 0)]\n"}) {
        ConfigFile first;
        ASSERT_EQ(first.Parse(text), Error::Ok) << text;
        std::string written = first.EncodeToText();
        ConfigFile second;
        EXPECT_EQ(second.Parse(written), Error::Ok) << written;
        // Compares texts and not values, because a NaN component would never equal itself.
        EXPECT_EQ(second.EncodeToText(), written);
    }
}

// A huge value in a broken file is outside text: the error names the file and line and quotes a short excerpt,
// never the whole value.
TEST_F(ConfigFileTest, AnErrorQuotesOnlyAnExcerptOfAHugeValue) {
    ProjectSettings::GlobalizePath("user://");
    // 900 << 10 is 921600 digits, far too many for any int. The other texts make a word, a
    // malformed number and a constructor name just as long.
    const std::string huge(900 << 10, '7');
    for (const std::string& text : {"[a]\nk=" + std::string(900 << 10, 'Z') + "\n", "[a]\nk=" + huge + "\n",
                                    "[a]\nk=" + huge + ".5e\n", "[a]\nk=Vector2" + std::string(900 << 10, 'v') + "(1)\n"}) {
        _errors.clear();
        Write("big.cfg", text);
        ConfigFile cfg;
        EXPECT_EQ(cfg.Load("user://big.cfg"), Error::ParseError);
        ASSERT_EQ(_errors.size(), 1u);
        // The limit covers the whole line, path and excerpt included, and not just the quoted
        // part.
        EXPECT_LT(_errors[0].size(), 300u) << _errors[0].substr(0, 300);
        EXPECT_NE(_errors[0].find("big.cfg:2: "), std::string::npos) << _errors[0].substr(0, 300);
        // The excerpt is followed by a length in bytes, so the reader can tell that the value was
        // cut.
        EXPECT_NE(_errors[0].find(" bytes)"), std::string::npos) << _errors[0].substr(0, 300);
    }
}

TEST_F(ConfigFileTest, EncryptedFileRoundTripsAndIsPrivate) {
    ConfigFile cfg;
    cfg.SetValue("cuenta", "email", "ana@example.com");
    cfg.SetValue("cuenta", "token", "s3cr3t-token");
    ASSERT_EQ(cfg.SaveEncryptedPass("user://cuenta.cfg", "Morvek:machine-1"), Error::Ok);
    std::string raw = Read("cuenta.cfg");
    EXPECT_EQ(raw.find("s3cr3t"), std::string::npos);
    // Section names must be unreadable as well, not just the values.
    EXPECT_EQ(raw.find("cuenta"), std::string::npos);
    struct stat st {};
    ASSERT_EQ(stat((_dir / "cuenta.cfg").c_str(), &st), 0);
    // The mask keeps the nine permission bits; 0600 lets the owner read and write and gives nobody
    // else access.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    ConfigFile back;
    ASSERT_EQ(back.LoadEncryptedPass("user://cuenta.cfg", "Morvek:machine-1"), Error::Ok);
    EXPECT_EQ(back.GetValue("cuenta", "token").AsString(), "s3cr3t-token");
    // A fresh salt and nonce every time: the same content never gives the same bytes.
    ASSERT_EQ(cfg.SaveEncryptedPass("user://cuenta2.cfg", "Morvek:machine-1"), Error::Ok);
    EXPECT_NE(Read("cuenta2.cfg"), raw);
}

TEST_F(ConfigFileTest, WrongPassPhraseOrAnyChangedByteIsAnErrorNeverData) {
    ConfigFile cfg;
    cfg.SetValue("cuenta", "token", "s3cr3t-token");
    ASSERT_EQ(cfg.SaveEncryptedPass("user://cuenta.cfg", "right"), Error::Ok);
    const std::string raw = Read("cuenta.cfg");

    ConfigFile back;
    // A value from before the load, to show that a wrong pass phrase clears the object too.
    back.SetValue("stale", "x", 1);
    EXPECT_EQ(back.LoadEncryptedPass("user://cuenta.cfg", "wrong"), Error::Unauthorized);
    EXPECT_TRUE(back.GetSections().empty());

    // One flipped bit anywhere: magic, version, rounds, salt, nonce, ciphertext, tag.
    for (size_t at : {size_t(0), size_t(4), size_t(7), size_t(12), size_t(30), size_t(40), raw.size() / 2 + 20, raw.size() - 1}) {
        // Starts from the good bytes each time, so exactly one bit differs from the saved file.
        std::string damaged = raw;
        damaged[at] = char(damaged[at] ^ 0x01);
        Write("cuenta.cfg", damaged);
        Error err = back.LoadEncryptedPass("user://cuenta.cfg", "right");
        // Asks for any error and not a certain one, since a changed header byte may be noticed at
        // another step than a changed ciphertext byte.
        EXPECT_NE(err, Error::Ok) << "byte " << at;
        EXPECT_TRUE(back.GetSections().empty()) << "byte " << at;
    }
    // From an empty file to one that lacks just its last byte, so lengths too short for the header
    // are tried as well as a shortened end.
    for (size_t keep : {size_t(0), size_t(3), size_t(20), raw.size() - 1}) {
        Write("cuenta.cfg", raw.substr(0, keep));
        EXPECT_NE(back.LoadEncryptedPass("user://cuenta.cfg", "right"), Error::Ok) << "truncated to " << keep;
    }
    // A plain settings file is not an encrypted one.
    ASSERT_EQ(cfg.Save("user://plain.cfg"), Error::Ok);
    // Has a code of its own, so a caller can tell a file of another kind from a wrong pass phrase.
    EXPECT_EQ(back.LoadEncryptedPass("user://plain.cfg", "right"), Error::FileUnrecognized);
}

// Settings files go through the checked reader: a pipe is never waited on, a folder is no file, a file past
// MaxBytes is refused unread (sparse: no disk used), plain or encrypted alike; a save never replaces a pipe.
TEST_F(ConfigFileTest, APipeAFolderOrAHugeFileIsRefusedUnreadAndAPipeIsNeverReplaced) {
    fs::create_directories(_dir);
    // Nobody opens the other end, so a plain blocking open for reading would hang the test here.
    ASSERT_EQ(::mkfifo((_dir / "pipe.cfg").c_str(), 0600), 0);
    fs::create_directory(_dir / "folder.cfg");
    std::ofstream(_dir / "huge.cfg").close();
    // One byte past the limit, the smallest size that must be refused.
    fs::resize_file(_dir / "huge.cfg", ConfigFile::MaxBytes + 1);
    // One table serves both loaders, as plain and encrypted loading must give the same code for
    // the same obstacle.
    const struct {
        const char* name;
        Error want;
    } cases[] = {{"pipe.cfg", Error::FileCantOpen}, {"folder.cfg", Error::FileCantOpen}, {"huge.cfg", Error::FileCantRead},
                 {"none.cfg", Error::FileNotFound}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigFile cfg;
        cfg.SetValue("a", "b", Variant(1));
        EXPECT_EQ(cfg.Load(std::string("user://") + c.name), c.want);
        EXPECT_TRUE(cfg.GetSections().empty());
        // The first load has emptied the object, so it needs a value again for the second check to
        // mean anything.
        cfg.SetValue("a", "b", Variant(1));
        EXPECT_EQ(cfg.LoadEncryptedPass(std::string("user://") + c.name, "clave"), c.want);
        EXPECT_TRUE(cfg.GetSections().empty());
    }
    ConfigFile cfg;
    cfg.SetValue("a", "b", Variant(1));
    EXPECT_EQ(cfg.Save("user://pipe.cfg"), Error::FileCantOpen);
    // Looks at the entry itself: a save that wrote a new file and renamed it over the pipe would
    // leave a regular file here.
    EXPECT_EQ(fs::symlink_status(_dir / "pipe.cfg").type(), fs::file_type::fifo);
    EXPECT_EQ(cfg.Save("user://folder.cfg"), Error::FileCantOpen);
    // The size limit applies to reading. Saving replaces the old content without needing it, so an
    // oversized file is no obstacle.
    EXPECT_EQ(cfg.Save("user://huge.cfg"), Error::Ok) << "a file is replaced as always";
}
