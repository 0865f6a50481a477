#pragma once
// Settings files in the engine's INI-like text form:
//
//     ; a comment
//     [video]
//     fullscreen=true
//     scale=1.25
//     name="Próximo \"uno\""
//     size=Vector2(1280, 720)
//     keys=[87, 65, 83, 68]
//
// Sections and keys keep their order, and everything loaded is saved again, so a writer keeps the
// sections and keys it does not own. The encrypted variant wraps the same text in AES-256-GCM.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Ref.h"
#include "engine/core/Variant.h"

namespace engine {

class ConfigFile {
public:
    // PBKDF2-HMAC-SHA256 rounds for new encrypted files; the count is stored in each file.
    static constexpr uint32_t KeyDerivationRounds = 100000;
    // Settings files are small: anything larger is not one, and is refused unread.
    static constexpr uint64_t MaxBytes = uint64_t(1) << 20;

    Variant GetValue(const std::string& section, const std::string& key, const Variant& fallback = Variant()) const;
    // A nil value erases the key (and the section once it is empty).
    void SetValue(const std::string& section, const std::string& key, const Variant& value);
    bool HasSection(const std::string& section) const;
    bool HasSectionKey(const std::string& section, const std::string& key) const;
    void EraseSection(const std::string& section);
    void EraseSectionKey(const std::string& section, const std::string& key);
    std::vector<std::string> GetSections() const;
    std::vector<std::string> GetSectionKeys(const std::string& section) const;
    void Clear() { _sections.clear(); }

    // Load replaces the content; on any error the file is left empty, never half-read. The file is read with
    // the checked reader (FileAccess::ReadWhole, at most MaxBytes), so a pipe or a device at the path is never
    // waited on. A missing file is FileNotFound (and not logged: it is the first run); other failures are logged.
    Error Load(const std::string& path);
    Error Save(const std::string& path) const;
    Error Parse(const std::string& text);
    // The text of a file read by the caller; `source` names it in a parse error.
    Error Parse(const std::string& text, const std::string& source);
    std::string EncodeToText() const;

    // A wrong pass phrase or any damaged byte is an error (Unauthorized, FileCorrupt or
    // FileUnrecognized), never data. Saved files are readable by their owner only.
    Error LoadEncryptedPass(const std::string& path, const std::string& pass);
    Error SaveEncryptedPass(const std::string& path, const std::string& pass) const;
    // The bytes of an encrypted file read by the caller.
    Error ParseEncrypted(const std::string& data, const std::string& pass, const std::string& source);

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, Variant>> values;
    };
    const Section* FindSection(const std::string& name) const;
    Section* FindSection(const std::string& name);
    Error ParseInto(const std::string& text, const std::string& source);

    std::vector<Section> _sections;
};

} // namespace engine
