#pragma once
// The pack's character tables, game data and class icons for the gallery's pages, read once; a caption
// label; and the looks the pages dress their characters in.
#include <memory>
#include <string>

#include "App/GameData.h"
#include "Core/Data/CharTables.h"
#include "Core/Data/ClassIcons.h"
#include "Morvek.h"
#include "engine/core/FileAccess.h"
#include "engine/scene/gui/Control.h"
#include "engine/scene/gui/Label.h"

namespace kitgallery {

inline const Core::Data::CharTables& PackChars() {
    static const Core::Data::CharTables tables = [] {
        auto parsed = Core::Data::CharTables::Parse(FileAccess::GetFileAsString("res://data/chars.json"));
        return parsed ? std::move(parsed).Value() : Core::Data::CharTables();
    }();
    return tables;
}

// The pack's whole game data (graphics, characters, maps), read once; null when the pack is missing.
inline const std::shared_ptr<App::GameData>& PackData() {
    static const std::shared_ptr<App::GameData> data = [] {
        auto loaded = App::GameData::Load();
        return loaded ? loaded.Value() : nullptr;
    }();
    return data;
}

inline const Core::Data::ClassIcons& PackClassIcons() {
    static const Core::Data::ClassIcons icons = [] {
        auto parsed = Core::Data::ClassIcons::Parse(FileAccess::GetFileAsString("res://data/class_icons.json"));
        return parsed ? std::move(parsed).Value() : Core::Data::ClassIcons();
    }();
    return icons;
}

inline Label* Caption(Control* parent, const std::string& text, Vector2 at, const char* variation = "LabelMuted") {
    auto* label = new Label(text);
    label->SetThemeTypeVariation(variation);
    label->SetPosition(at);
    parent->AddChild(label);
    return label;
}

struct Look {
    const char* Name;
    const char* ClassName;
    uint16_t Body, Head, Helmet, Weapon, Shield;
};

// One look per class of the pack, then one per people with the plain tunic.
inline const Look ClassLooks[] = {
    {"Ilsa", "Mago", 7, 1, 4, 3, 0},       {"Bruno", "Clérigo", 10, 4, 0, 6, 1},  {"Dorn", "Guerrero", 5, 13, 2, 1, 2},
    {"Sable", "Pícaro", 9, 8, 5, 5, 0},    {"Rowan", "Druida", 2, 10, 0, 3, 0},   {"Aldric", "Paladín", 6, 2, 2, 1, 3},
    {"Kestra", "Cazador", 4, 7, 1, 4, 0},  {"Lira", "Trovador", 11, 5, 0, 0, 0},
};
inline const Look PeopleLooks[] = {
    {"Tomás", "Humano", 1, 1, 0, 0, 0}, {"Elwen", "Elfo", 1, 7, 0, 0, 0}, {"Brokk", "Enano", 1, 13, 0, 0, 0},
    {"Grukh", "Orco", 1, 19, 0, 0, 0},
};

} // namespace kitgallery
