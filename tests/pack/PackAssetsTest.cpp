/*
 * Checks the small generated pack from the client's side: the files it must hold, the files and
 * names its data tables refer to, and the skin's entries with their images. The three tests share
 * nothing but the pack's root folder. The first only looks at the disk, the second loads the
 * tables through DataSet and follows the names in them to files, and the third parses skin.json
 * directly with simdjson.
 */
#include "Core/Data/DataSet.h"
#include "Core/Data/MusicPlan.h"
#include "PackFiles.h"
#include <gtest/gtest.h>
#include <simdjson.h>

using namespace Morvek::Core::Data;
namespace fs = std::filesystem;

namespace {
const fs::path Small = MORVEK_PACK_SMALL_DIR;
}

// Every file the client opens by a fixed path.
TEST(PackAssets, EveryFixedPathTheClientOpensExists) {
    // Kept by hand: nothing here reads the client, so a path that changes there has to change here
    // too. Entries are relative to the pack root.
    const char* paths[] = {
        "assets/ui/skin.json", "assets/brand/logo.png", "assets/brand/isotipo.png", "assets/icons/jail.png",
        "assets/fx/espiritu_implacable.png", "assets/fx/torbellino_acero.png", "assets/music/6.ogg",
        "assets/fonts/GentiumBookPlus-Bold.ttf", "assets/fonts/GentiumBookPlus-Regular.ttf",
        "assets/fonts/GentiumBookPlus-Italic.ttf", "assets/fonts/AlegreyaSC-Regular.ttf", "assets/fonts/AlegreyaSC-Bold.ttf",
        "assets/fonts/CinzelDecorative-Bold.ttf", "assets/fonts/fallback.ttf",
        "assets/shaders/dungeon_surface.gdshader", "assets/shaders/handpainted_dungeon.gdshader",
        "assets/shaders/water_body.gdshader", "assets/shaders/water_shore.gdshader", "assets/shaders/battle_spot.gdshader",
        "assets/shaders/battle_label.gdshader", "assets/shaders/spectate_curtain.gdshader",
        "assets/shaders/spectate_logo.gdshader", "assets/shaders/fx_enhance.gdshader",
        "assets/terrain/handpainted/catacombs-floor.png", "assets/terrain/handpainted/newbie-floor.png",
        "data/gfx.lag", "data/chars.json", "data/world.json", "data/sounds.json", "data/balance.json",
        "data/class_icons.json", "data/exits.json", "data/doors.json", "data/work.json", "data/battle.json",
        "data/retos.json", "data/worldmap.json", "data/terrain_art.json", "data/occluders.json", "data/music.json",
    };
    for (const char* p : paths) EXPECT_TRUE(fs::exists(Small / p)) << p;
    // Each set is paired with each part, eight files in all, from catacombs-floor.png to
    // newbie-accent.png.
    for (const char* set : {"catacombs", "newbie"})
        for (const char* part : {"floor", "wall", "cap", "accent"})
            EXPECT_TRUE(fs::exists(Small / "assets/terrain/materials" / (std::string(set) + "-" + part + ".png"))) << set << part;
}

TEST(PackAssets, PathsNamedByTheDataExist) {
    auto data = DataSet::Load(DataSet::Folder((Small / "data").string()));
    ASSERT_TRUE(data.Ok()) << data.ErrorText();
    for (const SoundRecord& s : data->Sounds.Records()) EXPECT_TRUE(fs::exists(Small / "assets/sfx" / s.File)) << s.File;
    for (const char* name : {"ui_click", "buff_ending", "quest_ready", "quest_progress", "spectate_interlude", "crit_hit", "sail",
                             "rain_out", "rain_in"})
        EXPECT_TRUE(data->Sounds.Name(name).has_value()) << name;
    bool foot = false;
    EXPECT_TRUE(data->Sounds.PickStep(foot).has_value());
    // ReadText gives an empty string when the file cannot be opened, so an absent music.json
    // reaches the parser as empty text.
    auto music = MusicPlan::Parse(PackTest::ReadText(Small / "data/music.json"));
    ASSERT_TRUE(music.Ok());
    // A track number is the file name as it stands, without padding: track 6 is
    // assets/music/6.ogg.
    for (uint16_t t : music->Tracks) EXPECT_TRUE(fs::exists(Small / "assets/music" / (std::to_string(t) + ".ogg"))) << t;
    for (const LayoutMap& m : data->Layout.Maps()) {
        // Minimap pictures go by the map's design number, not its own number, padded on the left
        // to at least four digits: design 7 gives map_0007.png, while 12345 stays as it is.
        std::string design = std::to_string(m.Design);
        while (design.size() < 4) design = "0" + design;
        EXPECT_TRUE(fs::exists(Small / "assets/minimap" / ("map_" + design + ".png"))) << m.Number;
    }
    // Atlas is optional even after a successful load, and the lines below dereference it.
    ASSERT_TRUE(data->Atlas.has_value());
    EXPECT_TRUE(fs::exists(Small / "assets" / data->Atlas->SurfaceSheet.ImagePath));
    for (const AtlasSheet& s : data->Atlas->DungeonSheets) EXPECT_TRUE(fs::exists(Small / "assets" / s.ImagePath)) << s.ImagePath;
    for (const auto& [id, npc] : data->Atlas->NpcRecords)
        if (npc.Picture) {
            EXPECT_TRUE(fs::exists(Small / "assets" / *npc.Picture)) << *npc.Picture;
        }
}

TEST(PackAssets, TheSkinHasEveryNameTheScreensAskForAndItsImages) {
    std::string text = PackTest::ReadText(Small / "assets/ui/skin.json");
    // The parser owns the parsed document: root, the objects and the string views taken from it
    // stay valid only while this parser lives and parses nothing else.
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    ASSERT_EQ(parser.parse(text).get(root), simdjson::SUCCESS);
    simdjson::dom::object assets;
    ASSERT_EQ(root["assets"].get(assets), simdjson::SUCCESS);
    std::vector<std::string> names = {
        "window", "window_header", "banner", "panel_wood", "leather", "note", "scroll", "button", "button_hover",
        "button_pressed", "button_disabled", "tab", "tab_active", "slot", "slot_hover", "slot_selected", "slot_disabled",
        "field", "field_focus", "scroll_track", "scroll_grabber", "scroll_grabber_hover", "divider", "divider_gold",
        "skill", "skill_active", "bar_frame", "bar_hp", "bar_mana", "bar_stamina", "bar_food", "bar_water", "bar_xp",
        "bg_mesh", "check_on", "check_off", "seal_close", "seal_close_hover", "seal_close_pressed", "icon_info",
        "icon_success", "icon_warning", "icon_error", "icon_mail", "icon_key", "icon_search", "icon_eye", "icon_eye_off",
        "icon_caps", "coin", "emblem", "potion_strength", "potion_agility", "stat_exp", "stat_hit", "stat_hp"};
    // Four families times four states add 16 names; the empty suffix gives the resting one, such
    // as button_soft beside button_soft_hover.
    for (const char* family : {"button_primary", "button_danger", "button_soft", "button_cast"})
        for (const char* suffix : {"", "_hover", "_pressed", "_disabled"}) names.push_back(std::string(family) + suffix);
    for (const char* k : {"admin", "menu", "drop", "info", "fullscreen", "invlock", "resu"})
        for (const char* suffix : {"", "_hover", "_pressed"}) names.push_back(std::string("btn_") + k + suffix);
    // These three also have an "on" form, with _on placed before the state: btn_invlock_on_hover,
    // not btn_invlock_hover_on.
    for (const char* k : {"fullscreen", "invlock", "resu"})
        for (const char* suffix : {"", "_hover", "_pressed"}) names.push_back(std::string("btn_") + k + "_on" + suffix);
    for (const std::string& n : names) {
        simdjson::dom::object entry;
        ASSERT_EQ(assets[n].get(entry), simdjson::SUCCESS) << n;
        std::string_view file;
        ASSERT_EQ(entry["file"].get(file), simdjson::SUCCESS) << n;
        EXPECT_TRUE(fs::exists(Small / "assets/ui" / std::string(file))) << n;
        simdjson::dom::array margin;
        ASSERT_EQ(entry["margin"].get(margin), simdjson::SUCCESS) << n;
        // Four entries are the upper limit; fewer, or an empty array, pass, and the values
        // themselves are not looked at.
        EXPECT_LE(margin.size(), 4u) << n;
        simdjson::dom::element content;
        // Only the key's presence counts: read as a plain element, any JSON value is accepted,
        // null included.
        EXPECT_EQ(entry["content"].get(content), simdjson::SUCCESS) << n << " needs the content key";
    }
    EXPECT_EQ(assets["bg_mesh"]["tile"].get_bool().value_unsafe(), true);
}
