// docs/protocol.md carries the message and record tables generated from the declaration lists. This test builds
// them and fails when the document differs; run the test with MORVEK_UPDATE_DOCS=1 to rewrite that part.
#include "Core/Protocol/Messages.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace Morvek::Core::Protocol;

namespace {

// Both markers are part of the generated text. GeneratedTables writes them and the test cuts the
// document from the start of Begin to the last character of End, so a marker edited in one place
// only is not found or shows up as a difference.
constexpr std::string_view Begin = "<!-- BEGIN GENERATED TABLES (tests/Core/Protocol/ProtocolDocTest.cpp) -->";
constexpr std::string_view End = "<!-- END GENERATED TABLES -->";

// Picks the document's name for a field type at compile time and recurses into containers: a list
// of optional u16 gives "list<opt<u16>>", an array of four u8 gives "u8[4]". A type that matches
// no branch must have a RecordName, or the test does not compile.
template <class T> std::string TypeName() {
    if constexpr (std::is_same_v<T, bool>) return "bool";
    else if constexpr (std::is_same_v<T, u8>) return "u8";
    else if constexpr (std::is_same_v<T, u16>) return "u16";
    else if constexpr (std::is_same_v<T, u32>) return "u32";
    else if constexpr (std::is_same_v<T, u64>) return "u64";
    else if constexpr (std::is_same_v<T, i8>) return "i8";
    else if constexpr (std::is_same_v<T, i16>) return "i16";
    else if constexpr (std::is_same_v<T, i32>) return "i32";
    else if constexpr (std::is_same_v<T, i64>) return "i64";
    else if constexpr (std::is_same_v<T, f32>) return "f32";
    else if constexpr (std::is_same_v<T, PackedMapPos>) return "pos";
    else if constexpr (std::is_same_v<T, Facing>) return "heading";
    else if constexpr (std::is_same_v<T, Str>) return "str";
    else if constexpr (IsList<T>::value) return "list<" + TypeName<typename T::value_type>() + ">";
    else if constexpr (IsOpt<T>::value) return "opt<" + TypeName<typename T::value_type>() + ">";
    else if constexpr (IsArray<T>::value)
        return TypeName<typename T::value_type>() + "[" + std::to_string(std::tuple_size_v<T>) + "]";
    else return std::string(T::RecordName);
}

// Lists the fields in the order VisitFields calls back. The value-initialised probe only gives the
// visitor something to bind to; its values are not read. A message without fields gets a dash, so
// its table cell is not blank.
template <class T> std::string FieldList() {
    std::string out;
    T probe{};
    VisitFields(probe, [&out](std::string_view name, auto& f) {
        if (!out.empty()) out += ", ";
        // The parameter is a reference, so decltype(f) is a reference type; it has to be stripped
        // before the is_same tests in TypeName can match.
        out += std::string(name) + " " + TypeName<std::remove_cvref_t<decltype(f)>>();
    });
    return out.empty() ? "—" : out;
}

// A bare pipe would end the table cell and an angle bracket could be read as an HTML tag. So
// "list<u8>" is written as "list&lt;u8&gt;".
std::string Escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '|') out += "\\|";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

template <class T> void MessageRow(std::ostringstream& o) {
    o << "| " << T::KindId << " | `" << T::MessageName << "` | " << Escape(FieldList<T>()) << " | "
      << Escape(T::Summary) << " |\n";
}

template <class T> void RecordRow(std::ostringstream& o) {
    o << "| `" << T::RecordName << "` | " << Escape(FieldList<T>()) << " | " << Escape(T::Summary) << " |\n";
}

// Builds the whole marked part as one string. Each .def file is included with a row-writing macro
// defined just before and undefined right after, so the rows keep the declaration order and the
// next section can define the same macro again.
std::string GeneratedTables() {
    std::ostringstream o;
    o << Begin << "\n\n";
    o << "### Server → client messages\n\n| Kind | Message | Fields in wire order | Meaning |\n|---|---|---|---|\n";
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields) MessageRow<Name>(o);
#include "Core/Protocol/ServerMessages.def"
#undef MORVEK_MESSAGE
    o << "\n### Client → server requests\n\n| Kind | Message | Fields in wire order | Meaning |\n|---|---|---|---|\n";
#define MORVEK_MESSAGE(Kind, Name, Desc, Fields) MessageRow<Name>(o);
#include "Core/Protocol/ClientMessages.def"
#undef MORVEK_MESSAGE
    o << "\n### Records\n\n| Record | Fields in wire order | Meaning |\n|---|---|---|\n";
#define MORVEK_RECORD(Name, Desc, Fields) RecordRow<Name>(o);
#include "Core/Protocol/Records.def"
#undef MORVEK_RECORD
    // No newline follows End, because the slice taken from the document stops there too.
    o << "\n" << End;
    return o.str();
}

} // namespace

TEST(ProtocolDoc, TablesMatchTheDeclarations) {
    const std::string path = std::string(MORVEK_SOURCE_DIR) + "/docs/protocol.md";
    // Binary mode here and in the rewrite keeps line endings as they are, so the comparison is
    // byte for byte.
    std::ifstream in(path, std::ios::binary);
    ASSERT_TRUE(in) << path;
    std::stringstream buf;
    buf << in.rdbuf();
    std::string doc = buf.str();
    const auto b = doc.find(Begin);
    const auto e = doc.find(End);
    ASSERT_NE(b, std::string::npos) << "docs/protocol.md lost its generated-tables marker";
    ASSERT_NE(e, std::string::npos);
    // The length runs from the first character of Begin through the last of End: with b at 100, e
    // at 500 and a marker of 29 characters it is 429.
    const std::string current = doc.substr(b, e + End.size() - b);
    const std::string wanted = GeneratedTables();
    // Only the presence of the variable counts, so even a value of 0 rewrites the document. The
    // rewrite replaces just the marked part, keeps the text around it, and ends the test without
    // comparing.
    if (current != wanted && std::getenv("MORVEK_UPDATE_DOCS")) {
        doc.replace(b, current.size(), wanted);
        std::ofstream(path, std::ios::binary) << doc;
        return;
    }
    EXPECT_EQ(current, wanted) << "docs/protocol.md is out of date: run core_tests with MORVEK_UPDATE_DOCS=1 "
                                  "--gtest_filter=ProtocolDoc.*";
}
