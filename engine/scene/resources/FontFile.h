#pragma once
// A font read from a TTF or OTF file (FreeType, HarfBuzz).
#include <string>
#include <vector>

#include "engine/scene/resources/Font.h"

namespace engine {

class FontFile : public Font {
public:
    // Reads the font file at a file-system path; null with a logged "[font] " error on failure.
    static Ref<FontFile> LoadFromFile(const std::string& path);
    // Null with a logged error when the bytes are no font; `name` only names it in the message.
    static Ref<FontFile> LoadFromBytes(std::vector<uint8_t> bytes, const std::string& name = "");

    // Replaces the font with the one in the bytes; false (font unchanged) when they are no font.
    bool SetData(std::vector<uint8_t> bytes);
    bool LoadDynamicFont(const std::string& path);
    bool IsValid() const { return _face != nullptr; }

    std::string FontName() const { return _face ? _face->FamilyName() : std::string(); }
    std::string FontStyleName() const { return _face ? _face->StyleName() : std::string(); }

protected:
    void CollectOwnFaces(std::vector<FaceEntry>& out) const override;

private:
    std::shared_ptr<text::FontFace> _face;
};

} // namespace engine
