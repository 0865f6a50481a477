/*
 * Splits shader text into top-level statements, sorts their text into what the vertex stage, the
 * fragment stage or both need, and assembles two complete GLSL sources around fixed preludes.
 * Translate drives it: StripComments feeds SplitTopLevel, uniform statements pass through
 * ParseUniform and DefaultParser, and the loop in Translate handles the rest. A bad statement is
 * reported by throwing Failure, which Translate turns into the error text of its result. Line
 * numbers are carried from the first step to the last, so these errors and those of the GLSL
 * compiler can point at the shader as it was written.
 */
#include "engine/servers/shader/ShaderTranslator.h"

#include <cctype>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/StringUtil.h"

namespace engine::shader {

namespace {

// Text runs from the first non-space character through the closing ';' or '}', and Line is the
// 1-based source line on which it starts.
struct Statement {
    std::string Text;
    int Line = 1;
};

// Thrown by the splitting and parsing helpers as well as by Translate, which catches it, so it
// never leaves this translation unit.
struct Failure {
    int Line;
    std::string Message;
};

// The cast matters because char may be signed, and the ctype functions are undefined for negative
// values such as the bytes of UTF-8 text.
bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Comments become spaces; line breaks stay so line numbers survive.
std::string StripComments(const std::string& s) {
    std::string out = s;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '/' && i + 1 < out.size() && out[i + 1] == '/') {
            while (i < out.size() && out[i] != '\n') out[i++] = ' ';
        } else if (out[i] == '/' && i + 1 < out.size() && out[i + 1] == '*') {
            out[i] = out[i + 1] = ' ';
            i += 2;
            while (i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/')) {
                if (out[i] != '\n') out[i] = ' ';
                ++i;
            }
            // Blanks the closing pair. A block comment that is never closed reaches the end of the
            // text instead, and everything after its start is blank.
            if (i < out.size()) { out[i] = ' '; if (i + 1 < out.size()) out[i + 1] = ' '; ++i; }
        }
    }
    return out;
}

// Returns the words in source order, duplicates and keywords included. Numbers are skipped whole,
// so "1e5" or "2.0f" yields no stray "e5" or "f"; "COLOR.rgb" yields both "COLOR" and "rgb".
std::vector<std::string> Identifiers(const std::string& s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        if (IsIdentStart(s[i])) {
            size_t j = i;
            while (j < s.size() && IsIdent(s[j])) ++j;
            out.push_back(s.substr(i, j - i));
            i = j;
        } else if (std::isdigit(static_cast<unsigned char>(s[i]))) {
            while (i < s.size() && (IsIdent(s[i]) || s[i] == '.')) ++i;
        } else {
            ++i;
        }
    }
    return out;
}

// Top-level statements: declarations up to ';', functions up to their closing brace,
// preprocessor lines whole.
std::vector<Statement> SplitTopLevel(const std::string& src) {
    std::vector<Statement> out;
    int line = 1;
    size_t i = 0;
    while (i < src.size()) {
        while (i < src.size() && std::isspace(static_cast<unsigned char>(src[i]))) { if (src[i] == '\n') ++line; ++i; }
        if (i >= src.size()) break;
        Statement st;
        st.Line = line;
        size_t start = i;
        // A preprocessor line ends at its line break and needs no ';', so it is taken before the
        // brace and semicolon scan. This applies only where a statement starts; a '#' inside a
        // function body stays part of that body.
        if (src[i] == '#') {
            while (i < src.size() && src[i] != '\n') ++i;
            st.Text = src.substr(start, i - start);
            out.push_back(st);
            continue;
        }
        int depth = 0;
        // A struct runs on past its closing brace to the ';' after it, while a function ends at
        // the brace. The character after the word is checked so that a name such as "structure"
        // does not count.
        bool isStruct = src.compare(i, 6, "struct") == 0 && i + 6 < src.size() && !IsIdent(src[i + 6]);
        bool done = false;
        for (; i < src.size(); ++i) {
            char c = src[i];
            if (c == '\n') ++line;
            if (c == '{') ++depth;
            else if (c == '}') {
                // Depth falls back to 0 at the brace that closes the outermost block. Going below
                // 0 means a '}' with no partner, reported at the line of the brace itself.
                if (--depth < 0) throw Failure{line, "unexpected '}'"};
                if (depth == 0 && !isStruct) { ++i; done = true; break; }
            } else if (c == ';' && depth == 0) { ++i; done = true; break; }
        }
        // Text ran out inside a statement. The line given is where that statement starts, because
        // the end of the file would say little about which one is incomplete.
        if (!done) throw Failure{st.Line, depth > 0 ? "missing '}' at the end of the code" : "missing ';' at the end of the code"};
        st.Text = src.substr(start, i - start);
        out.push_back(st);
    }
    return out;
}

// Adds the line breaks found in the first offset characters to the statement's own line; an offset
// past the end counts the whole text.
int LineOf(const Statement& st, size_t offset) {
    int l = st.Line;
    for (size_t k = 0; k < offset && k < st.Text.size(); ++k)
        if (st.Text[k] == '\n') ++l;
    return l;
}

// Serves twice: as the list of types a uniform may have, and as the list of constructors
// DefaultParser accepts.
const std::map<std::string, UniformType>& UniformTypes() {
    static const std::map<std::string, UniformType> types{
        {"float", UniformType::Float}, {"int", UniformType::Int},       {"bool", UniformType::Bool},
        {"vec2", UniformType::Vec2},   {"vec3", UniformType::Vec3},     {"vec4", UniformType::Vec4},
        {"ivec2", UniformType::IVec2}, {"ivec3", UniformType::IVec3},   {"ivec4", UniformType::IVec4},
        {"mat2", UniformType::Mat2},   {"mat3", UniformType::Mat3},     {"mat4", UniformType::Mat4},
        {"sampler2D", UniformType::Sampler2D}};
    return types;
}

// Gives the number of floats held in Uniform::Default. A sampler has none, so its Default stays
// empty.
int Components(UniformType t) {
    switch (t) {
    case UniformType::Float: case UniformType::Int: case UniformType::Bool: return 1;
    case UniformType::Vec2: case UniformType::IVec2: return 2;
    case UniformType::Vec3: case UniformType::IVec3: return 3;
    case UniformType::Vec4: case UniformType::IVec4: case UniformType::Mat2: return 4;
    case UniformType::Mat3: return 9;
    case UniformType::Mat4: return 16;
    case UniformType::Sampler2D: return 0;
    }
    return 1;
}

// A constant default: numbers, true/false, unary minus and vector/matrix constructors.
class DefaultParser {
public:
    // Keeps a reference, not a copy, so the string must outlive the parser.
    explicit DefaultParser(const std::string& s) : _s(s) {}
    // Succeeds only if one value uses up the whole text: "1.0" passes, while "1.0 + x" stops at
    // the '+' and fails.
    bool Parse(std::vector<float>& out) {
        if (!Value(out)) return false;
        Skip();
        return _i == _s.size();
    }

private:
    void Skip() { while (_i < _s.size() && std::isspace(static_cast<unsigned char>(_s[_i]))) ++_i; }
    // Reads one value and appends its components to out. It calls itself for constructor
    // arguments, which flattens nesting: vec4(vec3(1), 0.5) gives 1, 1, 1, 0.5.
    bool Value(std::vector<float>& out) {
        Skip();
        if (_i >= _s.size()) return false;
        bool neg = false;
        // Each '-' flips the sign, so two cancel out. Reading at index size() is defined for
        // std::string and gives a null character, so a lone "-" matches no branch below and
        // returns false.
        while (_s[_i] == '-' || _s[_i] == '+') { neg ^= _s[_i] == '-'; ++_i; Skip(); }
        std::vector<float> v;
        if (std::isdigit(static_cast<unsigned char>(_s[_i])) || _s[_i] == '.') {
            size_t used = 0;
            // stof throws when there is no number, as for a lone ".", or when it does not fit a
            // float; both make the default invalid. used tells how far to advance, and the loop
            // after it drops suffixes such as the 'f' of "1.0f".
            try { v.push_back(std::stof(_s.substr(_i), &used)); } catch (...) { return false; }
            _i += used;
            while (_i < _s.size() && (_s[_i] == 'f' || _s[_i] == 'F' || _s[_i] == 'u' || _s[_i] == 'U')) ++_i;
        } else if (IsIdentStart(_s[_i])) {
            size_t j = _i;
            while (j < _s.size() && IsIdent(_s[j])) ++j;
            std::string name = _s.substr(_i, j - _i);
            _i = j;
            if (name == "true") v.push_back(1);
            else if (name == "false") v.push_back(0);
            else {
                auto it = UniformTypes().find(name);
                if (it == UniformTypes().end() || it->second == UniformType::Sampler2D) return false;
                Skip();
                if (_i >= _s.size() || _s[_i] != '(') return false;
                ++_i;
                std::vector<float> args;
                Skip();
                while (_i < _s.size() && _s[_i] != ')') {
                    if (!Value(args)) return false;
                    Skip();
                    if (_i < _s.size() && _s[_i] == ',') ++_i;
                }
                // The text ended before the constructor's ')'.
                if (_i >= _s.size()) return false;
                ++_i;
                int n = Components(it->second);
                bool matrix = it->second == UniformType::Mat2 || it->second == UniformType::Mat3 || it->second == UniformType::Mat4;
                // A single argument follows the GLSL rule: it fills every component of a vector
                // but only the diagonal of a matrix. vec3(0.5) gives 0.5, 0.5, 0.5; mat2(2) has n
                // = 4 and dim = 2, sets indices 0 and 3, and gives 2, 0, 0, 2. Other argument
                // counts are kept as they are, and ParseUniform checks the total.
                if (args.size() == 1 && n > 1) {
                    float a = args[0];
                    args.assign(size_t(n), matrix ? 0.0f : a);
                    if (matrix) {
                        int dim = n == 4 ? 2 : n == 9 ? 3 : 4;
                        for (int d = 0; d < dim; ++d) args[size_t(d * dim + d)] = a;
                    }
                }
                v = args;
            }
        } else {
            return false;
        }
        // A sign in front of a constructor applies to every component: -vec2(1, 2) gives -1, -2.
        if (neg) for (auto& f : v) f = -f;
        out.insert(out.end(), v.begin(), v.end());
        return true;
    }
    const std::string& _s;
    size_t _i = 0;
};

// Splits at commas outside parentheses, so "hint_range(0, 1), source_color" gives two entries, not
// three. Empty text gives an empty list, which is how a uniform without hints passes through.
std::vector<std::string> SplitArgs(const std::string& s) {
    std::vector<std::string> out;
    int depth = 0;
    std::string cur;
    for (char c : s) {
        if (c == '(') ++depth;
        if (c == ')') --depth;
        if (c == ',' && depth == 0) { out.push_back(Str::Trim(cur)); cur.clear(); continue; }
        cur += c;
    }
    if (!Str::Trim(cur).empty()) out.push_back(Str::Trim(cur));
    return out;
}

// Builds the Uniform record for the renderer and writes the matching GLSL declaration to glsl. The
// statement must begin with the word "uniform" and end with ';', and any part that cannot be
// understood throws Failure.
Uniform ParseUniform(const Statement& st, std::string& glsl) {
    // uniform [precision] type name [: hints] [= default];
    std::string body = Str::Trim(st.Text);
    // Seven characters go at the front and one at the end: "uniform float a;" has 16, so 8 remain
    // and trim to "float a".
    body = Str::Trim(body.substr(7, body.size() - 8)); // drop "uniform" and ';'
    std::string decl = body, hints, def;
    size_t eq = std::string::npos, colon = std::string::npos;
    int depth = 0;
    // Finds the first ':' and the first '=' outside parentheses. A ':' counts only before the '=',
    // since hints come ahead of the default. In "vec4 tint : source_color = vec4(1.0)" the three
    // parts become "vec4 tint", "source_color" and "vec4(1.0)".
    for (size_t k = 0; k < body.size(); ++k) {
        char c = body[k];
        if (c == '(') ++depth;
        else if (c == ')') --depth;
        else if (depth == 0 && c == ':' && colon == std::string::npos && eq == std::string::npos) colon = k;
        else if (depth == 0 && c == '=' && eq == std::string::npos) eq = k;
    }
    if (eq != std::string::npos) def = Str::Trim(body.substr(eq + 1));
    size_t declEnd = colon != std::string::npos ? colon : eq != std::string::npos ? eq : body.size();
    decl = Str::Trim(body.substr(0, declEnd));
    if (colon != std::string::npos) hints = Str::Trim(body.substr(colon + 1, (eq != std::string::npos ? eq : body.size()) - colon - 1));

    auto words = Identifiers(decl);
    // A precision word is accepted but not passed on to the GLSL declaration.
    if (!words.empty() && (words[0] == "lowp" || words[0] == "mediump" || words[0] == "highp")) words.erase(words.begin());
    // Arrays need their own test: Identifiers skips numbers, so "float a[4]" also yields just two
    // words.
    if (words.size() != 2 || decl.find('[') != std::string::npos)
        throw Failure{st.Line, "expected 'uniform <type> <name>' in '" + Str::Trim(st.Text) + "'"};
    auto it = UniformTypes().find(words[0]);
    if (it == UniformTypes().end()) throw Failure{st.Line, "unsupported uniform type '" + words[0] + "'"};
    Uniform u;
    u.Name = words[1];
    u.Type = it->second;
    u.Line = st.Line;
    for (const std::string& hint : SplitArgs(hints)) {
        // Only the name before '(' is compared. The arguments of hint_range are not stored, and
        // sampler hints on other types end in the unknown hint error.
        std::string name = hint.substr(0, hint.find('('));
        name = Str::Trim(name);
        bool sampler = u.Type == UniformType::Sampler2D;
        if (name == "source_color") u.SourceColor = true;
        else if (name == "hint_range" || name == "instance_index") {}
        else if (sampler && name == "hint_screen_texture") u.ScreenTexture = true;
        else if (sampler && name == "filter_nearest") u.Filter = 1;
        else if (sampler && name == "filter_linear") u.Filter = 2;
        else if (sampler && name == "filter_nearest_mipmap") u.Filter = 3;
        else if (sampler && name == "filter_linear_mipmap") u.Filter = 4;
        else if (sampler && name == "repeat_enable") u.Repeat = 1;
        else if (sampler && name == "repeat_disable") u.Repeat = 2;
        else if (sampler && name == "hint_default_white") u.DefaultTexture = 0;
        else if (sampler && name == "hint_default_black") u.DefaultTexture = 1;
        else if (sampler && name == "hint_default_transparent") u.DefaultTexture = 2;
        else throw Failure{st.Line, "unknown hint '" + name + "' on uniform '" + u.Name + "'"};
    }
    // Without a written default, scalars and vectors start at zero and matrices at identity: for
    // mat3 the diagonal is indices 0, 4 and 8.
    u.Default.assign(size_t(Components(u.Type)), 0.0f);
    if (u.Type == UniformType::Mat2 || u.Type == UniformType::Mat3 || u.Type == UniformType::Mat4) {
        int dim = u.Type == UniformType::Mat2 ? 2 : u.Type == UniformType::Mat3 ? 3 : 4;
        for (int d = 0; d < dim; ++d) u.Default[size_t(d * dim + d)] = 1;
    }
    if (!def.empty()) {
        if (u.Type == UniformType::Sampler2D) throw Failure{st.Line, "a sampler uniform takes no default value"};
        std::vector<float> v;
        if (!DefaultParser(def).Parse(v)) throw Failure{st.Line, "the default of '" + u.Name + "' is not a constant: " + def};
        // One number is spread over all components, so "uniform vec3 v = 0.5;" stores 0.5 three
        // times.
        if (v.size() == 1 && u.Default.size() > 1) v.assign(u.Default.size(), v[0]);
        if (u.Type == UniformType::Vec4 && v.size() == 3) v.push_back(1); // a colour without alpha
        // Keeps Default at exactly Components(u.Type) entries, whatever the shader wrote.
        if (v.size() != u.Default.size()) throw Failure{st.Line, "the default of '" + u.Name + "' has the wrong number of components"};
        u.Default = v;
        u.HasDefault = true;
    }
    // The default is left out of the GLSL text, so its value reaches the renderer only through
    // Uniform::Default.
    glsl = "uniform " + words[0] + " " + u.Name + ";";
    return u;
}

// GLSL wants #version ahead of everything but blanks and comments, hence the directive right after
// the opening parenthesis. The input names must match those in Fixed. VERTEX, UV, COLOR and the
// others are plain globals, because stage inputs are read-only and user code may assign to these.
const char* VertexPrelude = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat3 u_model;
uniform vec2 u_target_size;
uniform float TIME;
uniform sampler2D TEXTURE;
uniform vec2 TEXTURE_PIXEL_SIZE;
uniform sampler2D SCREEN_TEXTURE;
uniform vec2 SCREEN_PIXEL_SIZE;
out vec2 v_uv;
out vec4 v_color;
vec2 VERTEX;
vec2 UV;
vec4 COLOR;
vec2 SCREEN_UV;
vec4 FRAGCOORD;
)";

// Declares the same built-in globals as the vertex prelude, since helper functions are copied into
// both stages and must compile in each even if only one stage calls them.
const char* FragmentPrelude = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform vec2 u_target_size;
uniform vec4 u_canvas_modulate;
uniform float TIME;
uniform sampler2D TEXTURE;
uniform vec2 TEXTURE_PIXEL_SIZE;
uniform sampler2D SCREEN_TEXTURE;
uniform vec2 SCREEN_PIXEL_SIZE;
out vec4 o_color;
vec2 VERTEX;
vec2 UV;
vec4 COLOR;
vec2 SCREEN_UV;
vec4 FRAGCOORD;
)";

} // namespace

// Makes one pass over the statements to fill text buffers and flags, then joins the buffers in an
// order where names are declared before they are used. On failure the result holds only the error.
Translation Translate(const std::string& code) {
    Translation t;
    try {
        std::vector<Statement> stmts = SplitTopLevel(StripComments(code));
        // The emptiness test comes first so that stmts[0] is never read from an empty list.
        if (stmts.empty() || Identifiers(stmts[0].Text).size() < 2 || Identifiers(stmts[0].Text)[0] != "shader_type")
            throw Failure{stmts.empty() ? 1 : stmts[0].Line, "the code must start with 'shader_type canvas_item;'"};
        auto typeWords = Identifiers(stmts[0].Text);
        if (typeWords[1] != "canvas_item") throw Failure{stmts[0].Line, "unsupported shader type '" + typeWords[1] + "' (only canvas_item)"};

        std::ostringstream globals;   // both stages
        std::ostringstream vsOnly, fsOnly;
        std::ostringstream vsVaryings, fsVaryings;
        bool hasVertex = false, hasFragment = false;
        // Names the shader declares itself; they decide further down whether PI, TAU and E still
        // have to be supplied.
        std::set<std::string> declared;
        std::set<std::string> uniformNames;
        std::string allBodies;

        for (size_t k = 1; k < stmts.size(); ++k) {
            const Statement& st = stmts[k];
            std::string text = Str::Trim(st.Text);
            auto words = Identifiers(text);
            // Makes the GLSL compiler count from the statement's own line, so its messages refer
            // to the shader source and not to the assembled text.
            std::string lineTag = "#line " + std::to_string(st.Line) + "\n";
            if (text[0] == '#') { globals << text << "\n"; continue; }
            // Catches statements without any word, such as a stray ';'.
            if (words.empty()) throw Failure{st.Line, "unexpected '" + text + "'"};
            const std::string& head = words[0];
            if (head == "shader_type") throw Failure{st.Line, "'shader_type' may appear only once"};
            if (head == "render_mode") {
                // When several blend words are given the last one wins. light_only is accepted but
                // changes nothing, and it does not undo an earlier unshaded.
                for (size_t w = 1; w < words.size(); ++w) {
                    const std::string& m = words[w];
                    if (m == "blend_mix") t.Blend = BlendMode::Mix;
                    else if (m == "blend_add") t.Blend = BlendMode::Add;
                    else if (m == "blend_sub") t.Blend = BlendMode::Sub;
                    else if (m == "blend_mul") t.Blend = BlendMode::Mul;
                    else if (m == "blend_premul_alpha") t.Blend = BlendMode::PremultAlpha;
                    else if (m == "blend_disabled") t.Blend = BlendMode::Disabled;
                    else if (m == "unshaded" || m == "light_only") t.Unshaded = t.Unshaded || m == "unshaded";
                    else throw Failure{st.Line, "unknown render mode '" + m + "'"};
                }
                continue;
            }
            if (head == "uniform") {
                std::string glsl;
                Uniform u = ParseUniform(st, glsl);
                if (!uniformNames.insert(u.Name).second) throw Failure{st.Line, "uniform '" + u.Name + "' is declared twice"};
                // The hint alone requests the screen copy, even if no function mentions
                // SCREEN_TEXTURE.
                if (u.ScreenTexture) t.UsesScreenTexture = true;
                declared.insert(u.Name);
                globals << lineTag << glsl << "\n";
                t.Uniforms.push_back(u);
                continue;
            }
            if (head == "varying") {
                std::string rest = Str::Trim(text.substr(7));
                std::string qualifier;
                for (const char* q : {"flat", "smooth"}) {
                    size_t n = std::char_traits<char>::length(q);
                    // The space after the word is required so that a type whose name merely begins
                    // with "flat" is left whole. The qualifier is cut off because GLSL 3.30 wants
                    // it before in or out: "flat vec3 n;" becomes "flat out vec3 n;" and "flat in
                    // vec3 n;".
                    if (rest.compare(0, n, q) == 0 && rest.size() > n && std::isspace(static_cast<unsigned char>(rest[n]))) {
                        qualifier = std::string(q) + " ";
                        rest = Str::Trim(rest.substr(n));
                    }
                }
                auto vw = Identifiers(rest);
                if (vw.size() < 2) throw Failure{st.Line, "expected 'varying <type> <name>;'"};
                declared.insert(vw.back());
                vsVaryings << lineTag << qualifier << "out " << rest << "\n";
                fsVaryings << lineTag << qualifier << "in " << rest << "\n";
                continue;
            }
            size_t paren = text.find('(');
            size_t brace = text.find('{');
            // A function has '(' before '{' and ends in '}'. A constant such as "const float A =
            // max(1.0, 2.0);" has no brace and falls through to the plain declarations.
            bool isFunction = paren != std::string::npos && brace != std::string::npos && paren < brace && text.back() == '}' && head != "struct";
            if (isFunction) {
                // Walks back from '(' over spaces and then over the name. In "void fragment () {"
                // the parenthesis is at 14, e stops at 13 and s at 5, which leaves "fragment".
                size_t e = paren;
                while (e > 0 && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
                size_t s = e;
                while (s > 0 && IsIdent(text[s - 1])) --s;
                std::string name = text.substr(s, e - s);
                size_t off = st.Text.find_first_not_of(" \t\r\n");
                std::string body = text;
                // Collected for the scan after the loop. The text of light() is included, so a
                // built-in used only there still sets its flag.
                allBodies += body + "\n";
                if (name == "vertex" || name == "fragment") {
                    // The stage function gets a new name because the generated main() must set up
                    // the built-ins, call it and then write the outputs.
                    body = text.substr(0, s) + "user_" + name + text.substr(e);
                    if (name == "vertex") {
                        hasVertex = true;
                        for (auto& id : Identifiers(text)) if (id == "VERTEX") t.UsesVertexInVertexStage = true;
                        vsOnly << "#line " << LineOf(st, off) << "\n" << body << "\n";
                    } else {
                        hasFragment = true;
                        // Kept out of the shared text because fragment code may use things a
                        // vertex shader rejects, such as discard.
                        fsOnly << "#line " << LineOf(st, off) << "\n" << body << "\n";
                    }
                } else if (name == "light") {
                    // No lights in this renderer: the light stage is accepted and never runs.
                } else {
                    // Helpers keep their source order among the other globals and land above both
                    // stage functions, which can therefore call helpers written further down.
                    globals << "#line " << LineOf(st, off) << "\n" << body << "\n";
                }
                continue;
            }
            // Constants, structs and other global declarations go to both stages as written.
            for (size_t w = 0; w + 1 < words.size(); ++w)
                if (words[w] == "float" || words[w] == "int" || words[w] == "vec2" || words[w] == "vec3" || words[w] == "vec4")
                    declared.insert(words[w + 1]);
            // The loop above has noted the names that follow common type words, so a shader with
            // "const float PI = 3.0;" keeps its own PI.
            globals << lineTag << text << "\n";
        }

        for (auto& id : Identifiers(allBodies)) {
            if (id == "TIME") t.UsesTime = true;
            else if (id == "SCREEN_UV") t.UsesScreenUv = true;
            else if (id == "SCREEN_TEXTURE") t.UsesScreenTexture = true;
        }

        std::string constants;
        // Each constant is added only if the shader has not declared that name, since a second
        // global declaration would not compile.
        if (!declared.count("PI")) constants += "const float PI = 3.1415926535897932;\n";
        if (!declared.count("TAU")) constants += "const float TAU = 6.2831853071795864;\n";
        if (!declared.count("E")) constants += "const float E = 2.7182818284590452;\n";

        std::ostringstream vs;
        vs << VertexPrelude << constants << vsVaryings.str() << globals.str() << vsOnly.str();
        // The high line number sets errors in the generated main() apart from errors in user code.
        // The built-ins are loaded from the attributes first, so a shader without vertex() passes
        // them through unchanged.
        vs << "#line 100000\nvoid main() {\n    VERTEX = a_position;\n    UV = a_uv;\n    COLOR = a_color;\n";
        if (hasVertex) vs << "    user_vertex();\n";
        // Maps target pixels to clip space, 0 to -1 and the full size to 1: on a target 800 wide,
        // x = 600 gives 600 / 800 * 2 - 1 = 0.5.
        vs << "    v_uv = UV;\n    v_color = COLOR;\n"
              "    vec2 p = (u_model * vec3(VERTEX, 1.0)).xy;\n"
              "    gl_Position = vec4(p / u_target_size * 2.0 - 1.0, 0.0, 1.0);\n}\n";
        std::ostringstream fs;
        fs << FragmentPrelude << constants << fsVaryings.str() << globals.str() << fsOnly.str();
        // COLOR starts as the texture sample times the vertex colour, which is also the result
        // when the shader has no fragment(). VERTEX holds the fragment's window position here, not
        // the item's position.
        fs << "#line 100000\nvoid main() {\n    UV = v_uv;\n    FRAGCOORD = gl_FragCoord;\n    VERTEX = gl_FragCoord.xy;\n"
              "    SCREEN_UV = gl_FragCoord.xy * SCREEN_PIXEL_SIZE;\n    COLOR = texture(TEXTURE, UV) * v_color;\n";
        if (hasFragment) fs << "    user_fragment();\n";
        // The canvas modulation is applied after user code, so it also affects a shader that
        // overwrites COLOR.
        fs << "    o_color = COLOR * u_canvas_modulate;\n}\n";
        t.VertexSource = vs.str();
        t.FragmentSource = fs.str();
        t.Ok = true;
    } catch (const Failure& f) {
        // Starting from a fresh Translation drops uniforms, flags and blend mode gathered before
        // the failure, and leaves Ok false.
        t = Translation();
        t.ErrorLine = f.Line;
        t.Error = std::to_string(f.Line) + ": " + f.Message;
    }
    return t;
}

} // namespace engine::shader
