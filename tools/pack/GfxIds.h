#pragma once
// Graphic numbers of the stand-in pack. The client names a few itself (the anvil, coin, sword, staff,
// scroll, the defence icons and the coast range); the rest is this pack's own numbering.
#include <cstdint>

namespace Morvek::Pack::GfxIds {

// Ground (layer 1), on terrain pages. Each kind has Variants numbers in a row.
inline constexpr int Variants = 4;
inline constexpr int32_t Grass = 100;       // 8 variants
inline constexpr int32_t Meadow = 108;      // darker forest floor
inline constexpr int32_t Dirt = 112;
inline constexpr int32_t Sand = 116;
inline constexpr int32_t Road = 120;
inline constexpr int32_t WoodFloor = 124;
inline constexpr int32_t StoneFloor = 128;
inline constexpr int32_t Catacombs = 132;   // dungeon floor, surface art (type 1)
inline constexpr int32_t NewbieCave = 136;  // dungeon floor, surface art (type 2)
inline constexpr int32_t PaintedCrypt = 140;// hand-painted art (type 3)
inline constexpr int32_t PaintedCave = 144; // hand-painted art (type 4)
inline constexpr int32_t Snow = 148;
inline constexpr int32_t ArenaSand = 152;
// Water ground: open water, animated (first number), its frames follow.
inline constexpr int32_t Water = 1500;
inline constexpr int32_t WaterFrames = 1501;   // 4 frames
inline constexpr int32_t WaterLast = 1519;     // water range end (inclusive)
// Particle sprites (particles.json): small and pale, so a definition's tint colours them.
inline constexpr int32_t Ember = 1600;         // 4 sparks

// Layer-2 overlays on the atlas.
inline constexpr int32_t Flowers = 200;     // 8
inline constexpr int32_t Tufts = 208;       // 8
inline constexpr int32_t Pebbles = 216;     // 4
inline constexpr int32_t Leaves = 220;      // 4
inline constexpr int32_t Cracks = 224;      // 4
inline constexpr int32_t Bones = 228;       // 4
inline constexpr int32_t Rug = 232;         // 4
// Coast graphics (layer 2 over water): 12 shapes x 8 variants.
inline constexpr int32_t CoastFirst = 7283;
inline constexpr int32_t CoastLast = 7378;

// Layer-3 nature objects.
inline constexpr int32_t Oak = 300;         // 4 oaks
inline constexpr int32_t Pine = 304;        // 4 pines
inline constexpr int32_t DeadTree = 308;    // 2
inline constexpr int32_t Palm = 310;        // 2
inline constexpr int32_t Bush = 312;        // 4
inline constexpr int32_t Rock = 316;        // 4
inline constexpr int32_t Stalagmite = 320;  // 4
inline constexpr int32_t Mushroom = 324;    // 2
inline constexpr int32_t Stump = 326;
inline constexpr int32_t Log = 327;
inline constexpr int32_t OreRock = 328;     // minable iron vein
inline constexpr int32_t GoldRock = 329;

// Layer-3 built objects.
inline constexpr int32_t StoneWall = 400;   // 4 variants (town walls)
inline constexpr int32_t HouseWall = 404;   // 4: plaster and beam
inline constexpr int32_t HouseWallWindow = 408; // 2
inline constexpr int32_t CryptWall = 410;   // 4, dungeon wall (surface art type 1)
inline constexpr int32_t CaveWall = 414;    // 2, newbie cave wall (type 2)
inline constexpr int32_t Fence = 416;       // 2
inline constexpr int32_t Pillar = 418;
inline constexpr int32_t LampPost = 419;
inline constexpr int32_t Well = 420;
inline constexpr int32_t Barrel = 421;
inline constexpr int32_t Crate = 422;
inline constexpr int32_t Table = 423;
inline constexpr int32_t Chair = 424;
inline constexpr int32_t Bed = 425;
inline constexpr int32_t Shelf = 426;
inline constexpr int32_t Signpost = 427;
inline constexpr int32_t Tombstone = 428;   // 2
inline constexpr int32_t Fountain = 430;    // animated; frames 431..434
inline constexpr int32_t Campfire = 440;    // animated; frames 441..444
inline constexpr int32_t Torch = 450;       // animated; frames 451..454
inline constexpr int32_t Portal = 460;      // animated; frames 461..464 (exits)
inline constexpr int32_t CryptCap = 480;    // 2, rock tops along dungeon rooms (surface art type 1)
inline constexpr int32_t CaveCap = 482;     // 2 (type 2)
inline constexpr int32_t Statue = 470;
inline constexpr int32_t Banner = 471;

// Items (icons and floor objects, 32 x 32).
inline constexpr int32_t Dagger = 500;
inline constexpr int32_t Axe = 501;
inline constexpr int32_t Mace = 502;
inline constexpr int32_t Bow = 503;
inline constexpr int32_t Sword = 504;       // GfxSword, also a defence icon
inline constexpr int32_t Arrows = 505;
inline constexpr int32_t PotionRed = 506;
inline constexpr int32_t PotionBlue = 507;
inline constexpr int32_t PotionGreen = 508;
inline constexpr int32_t PotionYellow = 509;
inline constexpr int32_t PotionViolet = 510;
inline constexpr int32_t Coin = 511;        // GfxGold
inline constexpr int32_t Bread = 512;
inline constexpr int32_t Apple = 513;
inline constexpr int32_t Fish = 514;
inline constexpr int32_t Meat = 515;
inline constexpr int32_t WaterSkin = 516;
inline constexpr int32_t Pickaxe = 517;
inline constexpr int32_t WoodAxe = 518;
inline constexpr int32_t FishingRod = 519;
inline constexpr int32_t Hammer = 520;
inline constexpr int32_t Saw = 521;
inline constexpr int32_t Wood = 522;
inline constexpr int32_t IronOre = 523;
inline constexpr int32_t GoldOre = 524;
inline constexpr int32_t IronIngot = 525;
inline constexpr int32_t ArmourIcon = 526; // defence icon "Armadura": a breastplate
inline constexpr int32_t KiteShieldIcon = 527;
inline constexpr int32_t Ring = 528;
inline constexpr int32_t Gem = 529;
inline constexpr int32_t Key = 530;
inline constexpr int32_t Book = 531;
inline constexpr int32_t Bag = 532;
inline constexpr int32_t Trap = 533;
inline constexpr int32_t Cloth = 534;
inline constexpr int32_t Leather = 535;
inline constexpr int32_t Robe = 536;
inline constexpr int32_t LeatherArmour = 537;
inline constexpr int32_t Chainmail = 538;
inline constexpr int32_t Boots = 539;
inline constexpr int32_t HoodIcon = 540;
inline constexpr int32_t WizardHatIcon = 541;
inline constexpr int32_t Torch_Icon = 542;
inline constexpr int32_t Skull = 543;
inline constexpr int32_t HelmetIcon = 559;  // defence icon: helmet
// Spell icons of the spell book, in the order of the development server's spell numbers 1..5.
inline constexpr int32_t SpellIcons = 570;  // dart, healing, fireball, lightning, revival
inline constexpr int SpellIconCount = 5;
inline constexpr int32_t Anvil = 600;       // AnvilGfx, also the workbench object
inline constexpr int32_t Forge = 601;
inline constexpr int32_t Workbench = 602;
inline constexpr int32_t Scroll = 609;      // GfxScroll
inline constexpr int32_t Staff = 715;       // GfxStaff
inline constexpr int32_t ShieldIcon = 4860; // defence icon "Escudo": a round oak shield
inline constexpr int32_t AmuletIcon = 50042;// defence icon: magic

// Doors and roofs.
inline constexpr int32_t DoorClosed = 800;
inline constexpr int32_t DoorOpen = 801;
inline constexpr int32_t GateClosed = 802;
inline constexpr int32_t GateOpen = 803;
// Roofs: 15 parts each: NW N NE (top row, taller), W C E (ridge), SW S SE (eaves), then the plain north
// and south slopes (three columns each) for rows between.
inline constexpr int RoofParts = 15;
inline constexpr int32_t RoofRed = 900;
inline constexpr int32_t RoofThatch = 920;
inline constexpr int32_t RoofSlate = 940;

// Characters: every heading of every part is an animated graphic (first number) followed by its frames.
inline constexpr int WalkFrames = 4;
inline constexpr int PerHeading = 1 + WalkFrames;
inline constexpr int32_t BodyBase = 10000;     // body b, heading h: BodyBase + (b * 4 + h - 1) * PerHeading
inline constexpr int32_t HeadBase = 20000;     // head n, heading h: HeadBase + n * 4 + h - 1 (still)
inline constexpr int32_t HelmetBase = 21000;
inline constexpr int32_t WeaponBase = 22000;   // animated like bodies
inline constexpr int32_t ShieldBase = 24000;   // animated like bodies
// Effects: effect e is an animated graphic at FxBase + e * 32, frames after it.
inline constexpr int32_t FxBase = 30000;

}
