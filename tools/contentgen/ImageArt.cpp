/*
 * Paints placeholder pictures for resource image ids. SpecFor chooses each picture's size: ship
 * frames from the ship table's height, torpedo and wake sprites from the game's per-sector frame
 * sizes, and everything else from the first kRules entry whose prefix the id starts with.
 * DrawImage splits a transparent canvas into the spec's grid of cels, clips to each cel in turn,
 * and calls the rule's painter once per cel. Strips therefore animate by cel index, while single
 * pictures read their frame, sector or rank from the id's trailing digits. Reflection rules are
 * flipped within each cel row and tinted afterwards. LeftOut is true for three specific ids.
 */
#include "ImageArt.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <numbers>
#include <string_view>

#include "Canvas.h"
#include "board/ShipTable.h"
#include "catalogue/ResourceIds.h"
#include "game/GameStaticData.h"

namespace contentgen {

namespace {

// Pi as a float, for the angle sums below.
constexpr float kPi = std::numbers::pi_v<float>;

// The id's trailing decimal number (the frame, sector or rank), -1 when it has none.
int TrailingNumber(std::string_view id)
{
    // The scan walks back over the last run of digits, so "IMAGE_FX10012" gives 10012 and an id
    // ending in a letter gives -1.
    size_t start = id.size();
    while (start > 0 && id[start - 1] >= '0' && id[start - 1] <= '9') --start;
    if (start == id.size()) return -1;
    return std::stoi(std::string(id.substr(start)));
}

enum TimeOfDay { Night, Morning, Day, Evening };

// NIGHT is tested first, then MORNING and EVENING, and anything else counts as day. The enum
// values index kPalettes, so the two orders must match.
TimeOfDay TimeOf(std::string_view id)
{
    if (id.find("NIGHT") != std::string_view::npos) return Night;
    if (id.find("MORNING") != std::string_view::npos) return Morning;
    if (id.find("EVENING") != std::string_view::npos) return Evening;
    return Day;
}

// Gradient ends for the sky and the sea, top colour first.
struct Palette {
    uint32_t skyTop, skyBottom, seaTop, seaBottom;
};

// The rows are in TimeOfDay order: night, morning, day, evening.
const Palette kPalettes[] = {
    {0xFF050B25, 0xFF1E3060, 0xFF14263E, 0xFF030A14},  // night
    {0xFF8FB8E0, 0xFFFFE0B0, 0xFF5A8AAA, 0xFF183A58},  // morning
    {0xFF3A7BD5, 0xFFBFE3FF, 0xFF3077B0, 0xFF0B2F55},  // day
    {0xFF4A3A78, 0xFFFFA860, 0xFF6A5070, 0xFF1C1430},  // evening
};

// One cel of an image and what the painters know of it.
struct Cel {
    // The cel's place and size in canvas pixels, its position in the image's grid, and the total
    // number of cels.
    float x, y, w, h;
    int index, count;
};

// The forward declaration lets Painter take a Rule before Rule is defined.
struct Rule;
using Painter = void (*)(Canvas&, const Cel&, const std::string& id, const Rule&);

// A prefix match from the table: the size to draw at, the painter, and the painter's own
// parameters. The meaning of tone depends on the painter: a colour, a ship class, a lamp number or
// a chest state.
struct Rule {
    std::string_view prefix;
    ImageSpec spec;
    Painter paint;
    uint32_t tone = 0xFFFFFFFF;   // the main colour, or a variant number
    std::string_view label = {};  // text or symbol some painters write
    bool reflection = false;      // drawn upside down, faded, as a reflection on the water
};

// --- Scenery ------------------------------------------------------------------------------

void PaintSky(Canvas& c, const Cel& cel, const std::string& id, const Rule&)
{
    // The palette row comes from the time of day named in the id.
    const TimeOfDay time = TimeOf(id);
    const Palette& p = kPalettes[time];
    c.VerticalGradient(cel.x, cel.y, cel.w, cel.h, p.skyTop, p.skyBottom);
    // The trailing number, or 0 when there is none, seeds the star, sun and cloud positions, so
    // numbered variants differ.
    const int seed = std::max(0, TrailingNumber(id));
    // Ninety stars at night, scattered by modular arithmetic over the top 80% of the cel.
    if (time == Night)
        for (int i = 0; i < 90; ++i)
            c.FillEllipse(float((i * 397 + seed * 61) % int(cel.w)), float((i * 131) % int(cel.h * 0.8f)), 1.2f, 1.2f, 0xFFFFFFE0);
    // The sun, or the moon at night, moves 7% of the width per seed step: seed 3 puts it at 0.36
    // of the width.
    c.FillEllipse(cel.w * (0.15f + 0.07f * float(seed % 10)), cel.h * 0.35f, 22, 22,
                  time == Night ? 0xFFF0F0D8 : 0xFFFFF4C0);
    // Seven clouds, each made of two overlapping translucent ellipses.
    for (int i = 0; i < 7; ++i) {
        const float cx = float((i * 211 + seed * 97) % int(cel.w));
        const float cy = cel.h * (0.2f + 0.1f * float(i % 4));
        const uint32_t cloud = Faded(time == Night ? 0xFF606880 : 0xFFFFFFFF, 0.75f);
        c.FillEllipse(cx, cy, 70, 14, cloud);
        c.FillEllipse(cx + 40, cy - 8, 45, 14, cloud);
    }
}

void PaintSea(Canvas& c, const Cel& cel, const std::string& id, const Rule&)
{
    // The sea has no seeded scenery; only the wave phase depends on the id.
    const Palette& p = kPalettes[TimeOf(id)];
    c.VerticalGradient(cel.x, cel.y, cel.w, cel.h, p.seaTop, p.seaBottom);
    // The trailing number counts 18ths of a wave cycle, so frames 0 to 17 loop; frame 9 gives a
    // phase of pi.
    const float phase = float(std::max(0, TrailingNumber(id))) / 18.0f * 2 * kPi;
    // The gap between wave rows grows with depth, 6 plus a fourteenth of the offset, and the
    // amplitude grows too, giving the water perspective.
    for (float y = cel.y + 6; y < cel.y + cel.h; y += 6 + (y - cel.y) / 14) {
        const float amplitude = 1 + (y - cel.y) / 120;
        for (float x = cel.x; x < cel.x + cel.w; x += 24)
            c.Line(x, y + amplitude * std::sin(x / 40 + phase), x + 14, y + amplitude * std::sin((x + 14) / 40 + phase),
                   1.2f, Faded(0xFFFFFFFF, 0.18f));
    }
}

void PaintIsland(Canvas& c, const Cel& cel, const std::string& id, const Rule&)
{
    // The same 18-frame cycle moves the palm top up to 3 pixels either way.
    const float sway = std::sin(float(std::max(0, TrailingNumber(id))) / 18.0f * 2 * kPi) * 3;
    // The mound and the sand sit on a base line at 90% of the cel height.
    const float base = cel.y + cel.h * 0.9f;
    c.FillEllipse(cel.x + cel.w / 2, base, cel.w * 0.48f, cel.h * 0.35f, 0xFF2F6B2A);
    c.FillEllipse(cel.x + cel.w / 2, base + 2, cel.w * 0.5f, cel.h * 0.12f, 0xFFE0C878);
    c.Line(cel.x + cel.w * 0.55f, base - cel.h * 0.3f, cel.x + cel.w * 0.6f + sway, cel.y + cel.h * 0.15f, 5, 0xFF6B4A2A);
    for (int leaf = 0; leaf < 5; ++leaf) {
        // Five leaves fan out at 0.1, 0.3, 0.5, 0.7 and 0.9 pi from the palm top. On screen, where
        // y grows downward, they droop.
        const float a = kPi * (0.1f + 0.2f * float(leaf));
        c.Line(cel.x + cel.w * 0.6f + sway, cel.y + cel.h * 0.15f, cel.x + cel.w * 0.6f + sway + std::cos(a) * 30,
               cel.y + cel.h * 0.15f + std::sin(a) * 12 - 4, 5, 0xFF2E8B3A);
    }
}

void PaintIslandMap(Canvas& c, const Cel& cel, const std::string&, const Rule&)
{
    // Water, a sand rim, green land and two smaller patches; positions use only the cel's size.
    c.VerticalGradient(cel.x, cel.y, cel.w, cel.h, 0xFF2A6FA0, 0xFF143F66);
    c.FillEllipse(cel.w * 0.5f, cel.h * 0.45f, cel.w * 0.47f, cel.h * 0.4f, 0xFFE6D08C);
    c.FillEllipse(cel.w * 0.5f, cel.h * 0.45f, cel.w * 0.44f, cel.h * 0.36f, 0xFF5E9A48);
    c.FillEllipse(cel.w * 0.35f, cel.h * 0.4f, cel.w * 0.12f, cel.h * 0.12f, 0xFF7E7A60);
    c.FillEllipse(cel.w * 0.68f, cel.h * 0.55f, cel.w * 0.1f, cel.h * 0.1f, 0xFF4A7E3A);
    // Twelve faint horizontal lines across the map.
    for (int i = 0; i < 12; ++i)
        c.Line(0, cel.h * float(i) / 12, cel.w, cel.h * float(i) / 12, 1, Faded(0xFFFFFFFF, 0.15f));
}

void PaintFog(Canvas& c, const Cel& cel, const std::string& id, const Rule&)
{
    // Ids containing BLUR get larger and fainter ellipses.
    const bool blur = id.find("BLUR") != std::string::npos;
    for (int i = 0; i < 14; ++i)
        c.FillEllipse(float((i * 173) % int(cel.w)), cel.h * (0.3f + 0.05f * float(i % 5)), blur ? 220 : 140, blur ? 60 : 35,
                      Faded(0xFFE8EEF4, blur ? 0.18f : 0.3f));
}

// --- Vessels ------------------------------------------------------------------------------

// In the order of the ship table's class groups.
enum ShipClass { Cruiser, Trader, Carrier, Destroyer, Battleship };

// Length over height above the waterline, by class.
constexpr float kShipLength[] = {2.7f, 2.4f, 3.0f, 2.6f, 2.9f};

// A frame image of a ship type.
struct ShipFrame {
    // The ship's type row, its class from the class group it belongs to, and the frame's place
    // among that type's frames.
    const Lumo::ShipTypeRow* row;
    ShipClass kind;
    int frame;
};

// The ship table names each type's frames by the catalogue's id globals; the catalogue
// gives each global its id.
const ShipFrame* ShipFor(const std::string& id)
{
    // The map is built once, on the first call. Each ship frame's image global is first mapped to
    // its row, class and frame, with the class taken from the group's position in
    // kShipClassGroups. Then every catalogue entry whose image global appears in that map is filed
    // under its id.
    static const std::map<std::string, ShipFrame> frames = [] {
        std::map<Lumo::Image**, ShipFrame> byGlobal;
        for (int kind = 0; kind < int(std::size(Lumo::kShipClassGroups)); ++kind) {
            const Lumo::ShipClassGroup& group = Lumo::kShipClassGroups[kind];
            // The row range of a group is inclusive at both ends.
            for (int r = group.mFirstRow; r <= group.mLastRow; ++r)
                for (int f = 0; f < Lumo::gShipTypeTable[r].mFrameCount; ++f)
                    byGlobal[Lumo::gShipTypeTable[r].mFrames[f]] = {&Lumo::gShipTypeTable[r], ShipClass(kind), f};
        }
        std::map<std::string, ShipFrame> byId;
        for (const Lumo::ResourceGroup& group : Lumo::ResourceGroups())
            for (const Lumo::ResourceEntry& entry : group.mEntries)
                if (const auto it = byGlobal.find(entry.mImage); it != byGlobal.end())
                    byId[entry.mId] = it->second;
        return byId;
    }();
    const auto it = frames.find(id);
    return it == frames.end() ? nullptr : &it->second;
}

// Ships face right (the board mirrors them when they sail left); the waterline lies 12
// pixels above the bottom, and the frames rock the ship once through a full swing.
void PaintShip(Canvas& c, const Cel& cel, const std::string& id, const Rule& rule)
{
    // DrawImage's synthesized rule carries the ship class in tone.
    const auto kind = ShipClass(rule.tone);
    const ShipFrame* ship = ShipFor(id);
    const int frame = ship ? ship->frame : 0;
    const int frameCount = ship ? ship->row->mFrameCount : 1;
    const float w = cel.w, h = cel.h;
    // The waterline rocks 1.5 pixels either way over one sine cycle across the frames; frame 2 of
    // 8 gives sin(pi/2) = 1, so water lies at h - 10.5.
    const float water = h - 12 + std::sin(float(frame) / float(frameCount) * 2 * kPi) * 1.5f;
    // The deck stands up to 26 pixels above the water, and only 22% of the height on short frames.
    const float deck = water - std::min(26.0f, h * 0.22f);
    const uint32_t hull = kind == Trader ? 0xFF3A2A24 : 0xFF54606A;
    const uint32_t upper = kind == Trader ? 0xFFE8E4D8 : 0xFF7A8792;
    // The hull is a trapezoid whose bow, on the right, rises 4 pixels above the stern.
    c.FillPolygon({{w * 0.02f, deck}, {w * 0.98f, deck - 4}, {w * 0.9f, water + 8}, {w * 0.08f, water + 8}}, hull);
    // A stripe runs along the hull just above the waterline.
    c.FillRect(w * 0.06f, water - 3, w * 0.86f, 3, kind == Trader ? 0xFF9A2A20 : 0xFF7A2A2A);
    // Masts reach up to y 2.
    const float top = 2;
    switch (kind) {
    case Carrier:
        // A flight deck over the whole length, the island to starboard, planes parked aft.
        c.FillRect(w * 0.0f, deck - 8, w, 8, 0xFF6E6A5E);
        c.FillRect(w * 0.62f, deck - h * 0.45f, w * 0.07f, h * 0.45f - 8, upper);
        c.FillRect(w * 0.6f, deck - h * 0.52f, w * 0.11f, h * 0.08f, upper);
        c.Line(w * 0.655f, deck - h * 0.52f, w * 0.655f, top, 2, upper);
        for (float x : {0.12f, 0.22f, 0.32f, 0.82f}) {
            c.FillRect(w * x, deck - 12, w * 0.06f, 4, 0xFF3A4A3A);
            c.FillRect(w * x + w * 0.025f, deck - 16, 3, 8, 0xFF3A4A3A);
        }
        break;
    case Trader:
        c.FillRect(w * 0.12f, deck - 26, w * 0.22f, 26, upper);
        c.FillRect(w * 0.17f, deck - 44, w * 0.06f, 18, 0xFF202020);
        for (float x : {0.45f, 0.62f, 0.8f}) {
            c.FillRect(w * x - 12, deck - 12, 24, 12, 0xFF8A6A3A);
            c.Line(w * x, deck, w * x, top + h * 0.2f, 3, 0xFF402A20);
        }
        break;
    default: {
        // Destroyers carry two turrets; cruisers and battleships carry four.
        const int turrets = kind == Destroyer ? 2 : kind == Cruiser ? 4 : 4;
        // The tower height grows with the class: 40% of the height for destroyers, 50% for
        // cruisers and 70% for battleships.
        const float tower = kind == Battleship ? h * 0.7f : kind == Cruiser ? h * 0.5f : h * 0.4f;
        c.FillPolygon({{w * 0.48f, deck}, {w * 0.5f, deck - tower}, {w * 0.56f, deck - tower}, {w * 0.6f, deck}}, upper);
        c.FillRect(w * 0.42f, deck - tower * 0.35f, w * 0.24f, tower * 0.35f, upper);
        c.FillRect(w * 0.36f, deck - tower * 0.5f, w * 0.05f, tower * 0.5f, 0xFF4A4A4A);
        if (kind != Battleship) c.FillRect(w * 0.3f, deck - tower * 0.45f, w * 0.05f, tower * 0.45f, 0xFF4A4A4A);
        c.Line(w * 0.53f, deck - tower, w * 0.53f, top, 2, upper);
        for (int t = 0; t < turrets; ++t) {
            // The first half of the turrets sit forward, starting at 0.7 of the width, and the
            // rest aft, starting at 0.1, with guns pointing outward. With four turrets the mounts
            // sit at 0.7, 0.8, 0.1 and 0.19 of the width.
            const float x = t < turrets / 2 ? w * (0.7f + 0.1f * float(t)) : w * (0.1f + 0.09f * float(t - turrets / 2));
            const float size = kind == Battleship ? 16 : kind == Cruiser ? 11 : 9;
            c.FillRect(x, deck - size, size * 1.8f, size, upper);
            c.Line(x + size, deck - size * 0.6f, x + size + size * 1.8f * (t < turrets / 2 ? 1 : -1), deck - size * 0.8f, 3, 0xFF3A3A3A);
        }
    }
    }
    // Smoke from the funnel drifts back as the frames go on.
    c.FillEllipse(w * 0.34f - float(frame % 7) * 3, deck - h * 0.45f - float(frame % 7), 8 + float(frame % 7), 6, Faded(0xFF9098A0, 0.5f));
}

// The player's boat in the bottom right corner, its tube turned to aim sector k: sector 0
// points far left, sector 25 nearly straight up.
void PaintBoat(Canvas& c, const Cel& cel, const std::string& id, const Rule& rule)
{
    // The sector comes from the trailing digits, and an id without digits uses sector 0.
    const int sector = std::max(0, TrailingNumber(id));
    const float w = cel.w, h = cel.h;
    // A hull ellipse, a superstructure 15% lighter than the tone, and a dark stack.
    c.FillEllipse(w * 0.55f, h * 0.86f, w * 0.48f, h * 0.14f, rule.tone);
    c.FillRect(w * 0.38f, h * 0.52f, w * 0.3f, h * 0.3f, Mix(rule.tone, 0xFFFFFFFF, 0.15f));
    c.FillRect(w * 0.45f, h * 0.38f, w * 0.05f, h * 0.14f, 0xFF303030);
    // The angle runs from 0.84 pi (151 degrees) at sector 0 to 0.51 pi (about 92 degrees) at
    // sector 25. Every tube therefore points up and to the left, and never exactly vertical or
    // horizontal.
    const float angle = kPi * (0.84f - 0.33f * float(sector) / 25.0f);  // radians from +x
    const float px = w * 0.42f, py = h * 0.64f;
    // Screen y grows downward, so the sine is subtracted; the tube is 12 pixels thick and 36% of
    // the width long.
    c.Line(px, py, px + std::cos(angle) * w * 0.36f, py - std::sin(angle) * w * 0.36f, 12, 0xFF2A2E33);
    c.FillEllipse(px, py, 12, 12, 0xFF44494F);
    // A faint waterline across the foot of the picture.
    c.Line(w * 0.1f, h * 0.95f, w * 0.98f, h * 0.95f, 3, Faded(0xFFFFFFFF, 0.5f));
}

void PaintTorpedo(Canvas& c, const Cel& cel, const std::string&, const Rule& rule)
{
    // The body runs from the lower right corner toward the upper left, the way it travels.
    c.Line(cel.x + cel.w * 0.85f, cel.y + cel.h * 0.9f, cel.x + cel.w * 0.15f, cel.y + cel.h * 0.1f,
           std::min(cel.w, cel.h) * 0.28f, rule.tone);
    // A lighter nose at the upper left end, where the body points.
    c.FillEllipse(cel.x + cel.w * 0.15f, cel.y + cel.h * 0.1f, 3, 3, Mix(rule.tone, 0xFFFFFFFF, 0.5f));
}

void PaintWake(Canvas& c, const Cel& cel, const std::string&, const Rule& rule)
{
    // Five dots run from the lower right to the upper left, shrinking in radius from 6 to 3 and in
    // opacity from 0.7 to 0.3.
    for (int i = 0; i < 5; ++i) {
        const float t = float(i) / 4;
        c.FillEllipse(cel.x + cel.w * (0.85f - 0.55f * t), cel.y + cel.h * (0.9f - 0.6f * t), 3 + 3 * (1 - t), 3 + 3 * (1 - t),
                      Faded(rule.tone, 0.7f - 0.4f * t));
    }
}

// --- Effects ------------------------------------------------------------------------------

// IMAGE_FX<row><frame>: 50 frames of a splash (even rows) or a fire blast (odd rows) at the
// impact point; row 5 is a small spark centred in its frame.
void PaintBlast(Canvas& c, const Cel& cel, const std::string& id, const Rule&)
{
    // "IMAGE_FX10012" gives 10012, that is row 1, frame 12; t is 0 at frame 1.
    const int number = TrailingNumber(id);
    const int row = number / 10000, frame = number % 10000;  // frames count from 1
    const float t = float(frame - 1) / (row == 5 ? 40.0f : 50.0f);
    // The impact point depends on the row and is given in fixed picture coordinates.
    const float ax = row == 0 ? 45.0f : 40.0f;
    const float ay = float(row == 0 ? 92 : row == 1 ? 131 : row == 3 ? 82 : 75);
    // Row 5 is a spark that shrinks to nothing over 40 frames; its ids, such as IMAGE_FX50001,
    // divide to row 5.
    if (row == 5) {
        const float r = cel.w * 0.45f * (1 - t);
        c.FillEllipse(cel.w / 2, cel.h / 2, r, r, Faded(0xFFFFE080, 1 - t * 0.5f));
        c.FillEllipse(cel.w / 2, cel.h / 2, r * 0.4f, r * 0.4f, 0xFFFFFFFF);
        return;
    }
    // The column rises and falls back to zero by t = 0.625 and then stays flat; at t = 0.3125 it
    // stands the full ay high.
    const float rise = std::sin(std::min(t * 1.6f, 1.0f) * kPi) * ay;
    // Even rows are a water splash that widens at its base; odd rows are fire and smoke.
    if (row % 2 == 0) {
        c.FillPolygon({{ax - 10 - 14 * t, ay}, {ax - 6, ay - rise}, {ax + 6, ay - rise}, {ax + 10 + 14 * t, ay}}, Faded(0xFFE8F4FF, 1 - t));
        c.FillEllipse(ax, ay - rise, 10 + 8 * t, 8 + 6 * t, Faded(0xFFFFFFFF, 1 - t));
        c.FillEllipse(ax, ay, 16 + 20 * t, 5, Faded(0xFFDDEEFF, 1 - t));
    } else {
        // The fireball grows from 10 to 38 by t = 0.5, and its orange and yellow cores vanish by t
        // of about 0.56 and 0.4.
        const float r = 10 + 28 * std::min(t * 2, 1.0f);
        c.FillEllipse(ax, ay - r * 0.8f - t * 30, r, r, Faded(0xFF707070, 1 - t));
        c.FillEllipse(ax, ay - r * 0.7f, r * 0.8f, r * 0.8f, Faded(0xFFFF7A1A, std::max(0.0f, 1 - t * 1.8f)));
        c.FillEllipse(ax, ay - r * 0.6f, r * 0.45f, r * 0.45f, Faded(0xFFFFE060, std::max(0.0f, 1 - t * 2.5f)));
    }
}

// IMAGE_FW<row><frame>: a firework burst, centred; row 0 has 14 frames, row 2 has 24.
void PaintFirework(Canvas& c, const Cel& cel, const std::string& id, const Rule&)
{
    const int number = TrailingNumber(id);
    const int row = number / 10000, frame = number % 10000;
    // Dividing by one more than the frame count keeps the last frame short of t = 1. Sixteen
    // sparks ride a growing ring, drop by t² times 10 and fade to 20%.
    const float t = float(frame) / (row == 0 ? 15.0f : 25.0f);
    const uint32_t colour = row == 0 ? 0xFFFF5050 : 0xFF60FF90;
    for (int i = 0; i < 16; ++i) {
        const float a = 2 * kPi * float(i) / 16;
        const float r = cel.w * 0.45f * t;
        c.FillEllipse(cel.w / 2 + std::cos(a) * r, cel.h / 2 + std::sin(a) * r + t * t * 10, 3, 3, Faded(colour, 1 - t * 0.8f));
    }
}

void PaintSmoke(Canvas& c, const Cel& cel, const std::string& id, const Rule& rule)
{
    // Frames count from 1 over a 30-frame cycle. The four puffs are a quarter cycle apart, and
    // fmod wraps each one so the loop repeats; each puff rises from 90% to 15% of the height while
    // it grows and fades.
    const float t = float(std::max(1, TrailingNumber(id)) - 1) / 30.0f;
    for (int i = 0; i < 4; ++i) {
        const float u = std::fmod(t + float(i) * 0.25f, 1.0f);
        c.FillEllipse(cel.w / 2 + std::sin(u * 6 + float(i)) * 5, cel.h * (0.9f - 0.75f * u), 8 + 12 * u, 8 + 12 * u,
                      Faded(rule.tone, 0.7f * (1 - u)));
    }
}

// --- Sea objects, each a strip of bobbing cels ----------------------------------------------

float Bob(const Cel& cel) { return std::sin(2 * kPi * float(cel.index) / float(cel.count)) * 2; }

void PaintBuoy(Canvas& c, const Cel& cel, const std::string&, const Rule& rule)
{
    // Bob lifts and drops the float 2 pixels over one cycle across the strip; in an eight-cel
    // strip, cel 2 sits 2 pixels lower.
    const float cx = cel.x + cel.w / 2, base = cel.y + cel.h - 6 + Bob(cel);
    c.FillPolygon({{cx - cel.w * 0.3f, base}, {cx - cel.w * 0.12f, base - cel.h * 0.55f}, {cx + cel.w * 0.12f, base - cel.h * 0.55f}, {cx + cel.w * 0.3f, base}}, rule.tone);
    c.FillRect(cx - cel.w * 0.25f, base - cel.h * 0.3f, cel.w * 0.5f, cel.h * 0.08f, 0xFFF0F0F0);
    c.Line(cx, base - cel.h * 0.55f, cx, cel.y + cel.h * 0.12f, 2, 0xFF303030);
    // The lamp is lit in cels 0, 1, 4 and 5.
    const bool lit = cel.index % 4 < 2;
    c.FillEllipse(cx, cel.y + cel.h * 0.12f, 4, 4, lit ? 0xFFFFFFA0 : 0xFF606040);
    // The label, such as "L" or ">>", is centred on the float's body.
    if (!rule.label.empty()) c.Text(std::string(rule.label), cx, base - cel.h * 0.52f, int(cel.h * 0.22f), true, 0x202020, true);
}

void PaintBarrel(Canvas& c, const Cel& cel, const std::string&, const Rule& rule)
{
    const float cx = cel.x + cel.w / 2, base = cel.y + cel.h - 6 + Bob(cel);
    c.FillRect(cx - cel.w * 0.28f, base - cel.h * 0.6f, cel.w * 0.56f, cel.h * 0.6f, rule.tone);
    // Two dark bands around the barrel.
    for (float f : {0.15f, 0.45f}) c.FillRect(cx - cel.w * 0.28f, base - cel.h * (0.6f - f), cel.w * 0.56f, 3, 0xFF505050);
    if (!rule.label.empty()) c.Text(std::string(rule.label), cx, base - cel.h * 0.42f, int(cel.h * 0.25f), true, 0x202020, true);
}

void PaintChest(Canvas& c, const Cel& cel, const std::string&, const Rule& rule)
{
    const float cx = cel.x + cel.w / 2, base = cel.y + cel.h - 6 + Bob(cel);
    // A tone of 0 draws the closed chest; any other value draws it open with gold showing.
    const bool open = rule.tone != 0;
    c.FillRect(cx - cel.w * 0.35f, base - cel.h * 0.4f, cel.w * 0.7f, cel.h * 0.4f, 0xFF8A5A2A);
    if (open) {
        c.FillEllipse(cx, base - cel.h * 0.4f, cel.w * 0.3f, cel.h * 0.1f, 0xFFFFD030);
        c.FillRect(cx - cel.w * 0.35f, base - cel.h * 0.75f, cel.w * 0.7f, cel.h * 0.12f, 0xFF6A4220);
    } else {
        c.FillRect(cx - cel.w * 0.35f, base - cel.h * 0.55f, cel.w * 0.7f, cel.h * 0.15f, 0xFF6A4220);
        c.FillRect(cx - 3, base - cel.h * 0.45f, 6, 8, 0xFFFFD030);
    }
}

void PaintMine(Canvas& c, const Cel& cel, const std::string&, const Rule&)
{
    const float cx = cel.x + cel.w / 2, cy = cel.y + cel.h * 0.6f + Bob(cel), r = cel.w * 0.28f;
    for (int i = 0; i < 8; ++i) {
        // The spikes turn 0.05 radians per cel.
        const float a = 2 * kPi * float(i) / 8 + float(cel.index) * 0.05f;
        c.Line(cx, cy, cx + std::cos(a) * r * 1.5f, cy + std::sin(a) * r * 1.5f, 3, 0xFF202020);
    }
    c.FillEllipse(cx, cy, r, r, 0xFF303438);
    c.FillEllipse(cx - r * 0.3f, cy - r * 0.3f, r * 0.25f, r * 0.25f, 0xFF707880);
}

void PaintRing(Canvas& c, const Cel& cel, const std::string&, const Rule& rule)
{
    const float cx = cel.x + cel.w / 2, cy = cel.y + cel.h * 0.6f + Bob(cel);
    // Four concentric rings, radii from 0.42 down to 0.12 of the width, alternating between the
    // tone and white.
    for (int i = 0; i < 4; ++i) {
        const float r = cel.w * (0.42f - 0.1f * float(i));
        c.FillEllipse(cx, cy, r, r * 0.9f, i % 2 == 0 ? rule.tone : 0xFFF4F4F4);
    }
    if (!rule.label.empty()) c.Text(std::string(rule.label), cx, cy - cel.w * 0.12f, int(cel.w * 0.22f), true, 0x202020, true);
}

void PaintUmbrella(Canvas& c, const Cel& cel, const std::string&, const Rule& rule)
{
    // A triangular canopy on a pole that reaches the bottom margin.
    const float cx = cel.x + cel.w / 2, top = cel.y + cel.h * 0.2f + Bob(cel);
    c.FillPolygon({{cx - cel.w * 0.42f, top + cel.h * 0.25f}, {cx, top}, {cx + cel.w * 0.42f, top + cel.h * 0.25f}}, rule.tone);
    c.Line(cx, top, cx, cel.y + cel.h - 6, 2, 0xFF402A20);
}

void PaintHeart(Canvas& c, const Cel& cel, const std::string&, const Rule& rule)
{
    // Only strips bob; the single-cel heart, such as IMAGE_IFC_HEART, stays still.
    const float cx = cel.x + cel.w / 2, cy = cel.y + cel.h * 0.45f + (cel.count > 1 ? Bob(cel) : 0);
    // Two round lobes and a triangular point.
    const float r = std::min(cel.w, cel.h) * 0.22f;
    c.FillEllipse(cx - r * 0.9f, cy, r, r, rule.tone);
    c.FillEllipse(cx + r * 0.9f, cy, r, r, rule.tone);
    c.FillPolygon({{cx - r * 1.85f, cy + r * 0.3f}, {cx + r * 1.85f, cy + r * 0.3f}, {cx, cy + r * 2.3f}}, rule.tone);
}

void PaintFoam(Canvas& c, const Cel& cel, const std::string&, const Rule&)
{
    for (int i = 0; i < 6; ++i) {
        // The six blobs shift by w / (2 * count) per cel and wrap with fmod, so over the strip
        // they travel half a cel; an eight-cel strip moves w/16 per cel.
        const float x = cel.x + std::fmod(float(i) * cel.w / 6 + float(cel.index) * cel.w / float(cel.count * 2), cel.w);
        c.FillEllipse(x, cel.y + cel.h * (0.4f + 0.1f * float(i % 3)), cel.w / 10, cel.h * 0.22f, Faded(0xFFFFFFFF, 0.6f));
    }
}

// --- Interface ----------------------------------------------------------------------------

// A rounded rectangle as one closed outline, so a translucent tone is even all over.
std::vector<PointF> Rounded(float x, float y, float w, float h, float r)
{
    // Seven points on each corner's quarter arc, clockwise on screen from the top right.
    std::vector<PointF> outline;
    const PointF centres[] = {{x + w - r, y + r}, {x + w - r, y + h - r}, {x + r, y + h - r}, {x + r, y + r}};
    for (int corner = 0; corner < 4; ++corner)
        for (int step = 0; step <= 6; ++step) {
            const float a = kPi / 2 * (float(corner) - 1 + float(step) / 6);
            outline.push_back({centres[corner].x + std::cos(a) * r, centres[corner].y + std::sin(a) * r});
        }
    // Repeating the first point adds only a zero-length edge, which no sample line crosses.
    outline.push_back(outline.front());
    return outline;
}

void Panel(Canvas& c, float x, float y, float w, float h, uint32_t tone)
{
    // The corner radius is at most 12 and at most a quarter of the shorter side.
    const float r = std::min(12.0f, std::min(w, h) / 4);
    // The gloss is inset by the radius so it stays inside the rounded corners; it fades from 25%
    // white to clear.
    c.FillPolygon(Rounded(x, y, w, h, r), tone);
    // Within the top third, the corner pieces of a dialog stretched over any size.
    c.VerticalGradient(x + r, y + 2, w - 2 * r, h / 3 - 2, Faded(0xFFFFFFFF, 0.25f), Faded(0xFFFFFFFF, 0.0f));
}

void PaintPanel(Canvas& c, const Cel& cel, const std::string&, const Rule& rule)
{
    // The panel is inset 4 pixels, leaving room for the rim.
    Panel(c, cel.x + 4, cel.y + 4, cel.w - 8, cel.h - 8, rule.tone);
    // A gold rim: the outer outline and the inner one fill only the ring between them.
    const float r = std::min(12.0f, std::min(cel.w, cel.h) / 4);
    std::vector<PointF> rim = Rounded(cel.x, cel.y, cel.w, cel.h, r);
    const std::vector<PointF> inner = Rounded(cel.x + 4, cel.y + 4, cel.w - 8, cel.h - 8, std::max(1.0f, r - 4));
    // The point list runs from the rim's last point to the inner outline's first and later back
    // again. Those two bridge edges are the same segment taken both ways, so their crossings
    // cancel in pairs under even-odd filling.
    rim.insert(rim.end(), inner.begin(), inner.end());
    c.FillPolygon(rim, 0xFFC8A040);
    // The label is drawn in gold above the middle, 35% of the height tall.
    if (!rule.label.empty()) c.Text(std::string(rule.label), cel.x + cel.w / 2, cel.y + cel.h / 2 - cel.h * 0.2f, int(cel.h * 0.35f), true, 0xF0E0A0, true);
}

// The top ten's parchment, its top edge a little lower than its place, clear of the
// heading's descenders above it.
void PaintDocument(Canvas& c, const Cel& cel, const std::string& id, const Rule& rule)
{
    // The same panel, moved 12 pixels down and made 12 shorter.
    PaintPanel(c, {cel.x, cel.y + 12, cel.w, cel.h - 12, cel.index, cel.count}, id, rule);
}

void PaintButton(Canvas& c, const Cel& cel, const std::string& id, const Rule& rule)
{
    // DOWN ids are darkened 35% toward black.
    const bool down = id.find("DOWN") != std::string::npos;
    // A dark panel under a panel inset 2 pixels forms the border.
    Panel(c, cel.x, cel.y, cel.w, cel.h, 0xFF202830);
    Panel(c, cel.x + 2, cel.y + 2, cel.w - 4, cel.h - 4, down ? Mix(rule.tone, 0xFF000000, 0.35f) : rule.tone);
    const float cx = cel.x + cel.w / 2, cy = cel.y + cel.h / 2, s = cel.h * 0.25f;
    // A ">" label draws a play triangle and "=" draws three bars; any other label is written as
    // text.
    if (rule.label == ">")
        c.FillPolygon({{cx - s, cy - s}, {cx + s, cy}, {cx - s, cy + s}}, 0xFFFFFFFF);
    else if (rule.label == "=")
        for (int i = -1; i <= 1; ++i) c.FillRect(cx - s, cy + float(i) * s * 0.7f - 2, 2 * s, 4, 0xFFFFFFFF);
    else if (!rule.label.empty())
        c.Text(std::string(rule.label), cx, cy - cel.h * 0.3f, int(cel.h * 0.45f), true, 0xFFFFFF, true);
}

void PaintCheckbox(Canvas& c, const Cel& cel, const std::string&, const Rule&)
{
    Panel(c, cel.x + 4, cel.y + 4, cel.w - 8, cel.h - 8, 0xFFF0EAD8);
    c.RectOutline(cel.x + 4, cel.y + 4, cel.w - 8, cel.h - 8, 2, 0xFF404040);
    // Cel 1 gets the tick and cel 0 stays empty.
    if (cel.index == 1) {
        c.Line(cel.x + cel.w * 0.25f, cel.y + cel.h * 0.5f, cel.x + cel.w * 0.45f, cel.y + cel.h * 0.72f, 4, 0xFF1A7A1A);
        c.Line(cel.x + cel.w * 0.45f, cel.y + cel.h * 0.72f, cel.x + cel.w * 0.78f, cel.y + cel.h * 0.25f, 4, 0xFF1A7A1A);
    }
}

// A slider cuts its track into three pieces side by side: the left end, a middle it repeats
// and the right end; the groove runs through all three without a seam.
void PaintSliderTrack(Canvas& c, const Cel& cel, const std::string&, const Rule&)
{
    // In a three-cel strip, cel 0 is inset 4 pixels on the left and cel 2 on the right, while the
    // middle runs edge to edge. A single cel has index 0 and so gets only the left inset.
    const float left = cel.index % 3 == 0 ? 4.0f : 0.0f, right = cel.index % 3 == 2 ? 4.0f : 0.0f;
    c.FillRect(cel.x + left, cel.y + cel.h * 0.35f, cel.w - left - right, cel.h * 0.3f, 0xFF4A5A6A);
    // Nine tick marks at tenths of the width.
    for (int i = 1; i < 10; ++i) c.FillRect(cel.x + cel.w * float(i) / 10, cel.y + cel.h * 0.7f, 1, cel.h * 0.15f, 0xFFB0B0B0);
}

void PaintKnob(Canvas& c, const Cel& cel, const std::string&, const Rule& rule)
{
    // A dark disc with the tone inset inside it.
    c.FillEllipse(cel.x + cel.w / 2, cel.y + cel.h / 2, cel.w * 0.42f, cel.h * 0.42f, 0xFF202020);
    c.FillEllipse(cel.x + cel.w / 2, cel.y + cel.h / 2, cel.w * 0.36f, cel.h * 0.36f, rule.tone);
}

// Cel 0 plain, 1 reloading (red), 2 ready (green), 3 the turning sight.
void PaintCursor(Canvas& c, const Cel& cel, const std::string&, const Rule&)
{
    const uint32_t tones[] = {0xFFE0E0E0, 0xFFFF4040, 0xFF40FF60, 0xFFFFD040};
    const float cx = cel.x + cel.w / 2, cy = cel.y + cel.h / 2, r = cel.w * 0.38f;
    // The colour is picked by cel index, as the comment above lists.
    const uint32_t tone = tones[cel.index % 4];
    for (int i = 0; i < 4; ++i) {
        // Cel 3's arms are turned 45 degrees.
        const float a = kPi / 2 * float(i) + (cel.index == 3 ? kPi / 4 : 0);
        c.Line(cx + std::cos(a) * r * 0.35f, cy + std::sin(a) * r * 0.35f, cx + std::cos(a) * r, cy + std::sin(a) * r, 3, tone);
    }
    c.FillEllipse(cx, cy, 2.5f, 2.5f, tone);
}

// A frame and the fill clipped into it; the fill's colour is the tone.
void PaintGaugeFrame(Canvas& c, const Cel& cel, const std::string&, const Rule& rule)
{
    Panel(c, cel.x, cel.y, cel.w, cel.h, 0xFF303840);
    // The fill is inset 3 pixels inside the frame.
    c.FillRect(cel.x + 3, cel.y + 3, cel.w - 6, cel.h - 6, rule.tone);
}

void PaintGaugeFill(Canvas& c, const Cel& cel, const std::string&, const Rule& rule)
{
    // The fill is lighter at the top, with faint vertical lines every 8 pixels starting 6 in.
    c.VerticalGradient(cel.x, cel.y, cel.w, cel.h, Mix(rule.tone, 0xFFFFFFFF, 0.4f), rule.tone);
    for (float x = cel.x + 6; x < cel.x + cel.w; x += 8) c.FillRect(x, cel.y, 1, cel.h, Faded(0xFF000000, 0.25f));
}

// The weapon panel's frame, drawn over the panel: only its rim is opaque.
void PaintHudFrame(Canvas& c, const Cel& cel, const std::string&, const Rule&)
{
    // A thick bronze outline, a thin gold inner line and four corner rivets; the middle stays
    // transparent.
    c.RectOutline(cel.x + 1, cel.y + 1, cel.w - 2, cel.h - 2, 5, 0xFF8A7440);
    c.RectOutline(cel.x + 3, cel.y + 3, cel.w - 6, cel.h - 6, 1, 0xFFE0C878);
    for (float x : {cel.x + 8, cel.x + cel.w - 8})
        for (float y : {cel.y + 8, cel.y + cel.h - 8}) c.FillEllipse(x, y, 4, 4, 0xFFE0C878);
}

// A row of four lamps; the tone is the one lamp lit (0-3), or 4 for all of them dark. The
// lit pictures are drawn over the dark one, so only their own lamp is opaque.
void PaintLamps(Canvas& c, const Cel& cel, const std::string&, const Rule& rule)
{
    for (int lamp = 0; lamp < 4; ++lamp) {
        // Tone 4 draws all four lamps dark; any other tone draws only its own lamp and leaves the
        // rest transparent.
        if (rule.tone != 4 && uint32_t(lamp) != rule.tone) continue;
        const float cx = cel.x + cel.w * (float(lamp) + 0.5f) / 4, cy = cel.y + cel.h / 2, r = cel.h * 0.35f;
        c.FillEllipse(cx, cy, r, r, 0xFF202020);
        c.FillEllipse(cx, cy, r - 2, r - 2, rule.tone == 4 ? 0xFF404840 : 0xFF60FF70);
        // The lit lamp carries its label.
        if (rule.tone != 4) c.Text(std::string(rule.label), cx, cy - r * 0.6f, int(r), true, 0x103010, true);
    }
}

// A round badge with a short label.
void PaintBadge(Canvas& c, const Cel& cel, const std::string&, const Rule& rule)
{
    // The radius fits the shorter side less a pixel, with a 2-pixel dark rim.
    const float r = std::min(cel.w, cel.h) / 2 - 1;
    c.FillEllipse(cel.x + cel.w / 2, cel.y + cel.h / 2, r, r, 0xFF202020);
    c.FillEllipse(cel.x + cel.w / 2, cel.y + cel.h / 2, r - 2, r - 2, rule.tone);
    if (!rule.label.empty())
        c.Text(std::string(rule.label), cel.x + cel.w / 2, cel.y + cel.h / 2 - r * 0.6f, int(r), true, 0xFFFFFF, true);
}

void PaintFlag(Canvas& c, const Cel& cel, const std::string& id, const Rule&)
{
    const float x = cel.x + 2, y = cel.y + 2, w = cel.w - 4, h = cel.h - 4;
    // Flags are chosen by substring, and any id without JAP, USSR or GERMAN gets the striped flag
    // with a canton.
    if (id.find("JAP") != std::string::npos) {
        c.FillRect(x, y, w, h, 0xFFF4F4F4);
        c.FillEllipse(x + w / 2, y + h / 2, h * 0.3f, h * 0.3f, 0xFFD02020);
    } else if (id.find("USSR") != std::string::npos) {
        c.FillRect(x, y, w, h, 0xFFC81818);
        c.FillEllipse(x + w * 0.2f, y + h * 0.25f, h * 0.12f, h * 0.12f, 0xFFFFD020);
    } else if (id.find("GERMAN") != std::string::npos) {
        const uint32_t stripes[] = {0xFF101010, 0xFFF4F4F4, 0xFFC81818};
        for (int i = 0; i < 3; ++i) c.FillRect(x, y + h * float(i) / 3, w, h / 3, stripes[i]);
    } else {
        // Seven stripes, red on the even ones.
        for (int i = 0; i < 7; ++i) c.FillRect(x, y + h * float(i) / 7, w, h / 7, i % 2 ? 0xFFF4F4F4 : 0xFFC81818);
        c.FillRect(x, y, w * 0.4f, h * 0.55f, 0xFF1A2A80);
    }
    c.RectOutline(x, y, w, h, 1, 0xFF202020);
}

// Shoulder boards: the rank (1 ensign .. 11 fleet admiral) as stripes, then stars.
int RankOf(const std::string& id)
{
    // Exact names only, so the order of the list does not affect the result.
    static const std::pair<std::string_view, int> names[] = {
        {"IMAGE_ENSIGN", 1}, {"IMAGE_LIEUT_JR", 2}, {"IMAGE_LIEUT_COMMANDER", 4}, {"IMAGE_LIEUT", 3},
        {"IMAGE_COMMANDER", 5}, {"IMAGE_CAPTAIN", 6}, {"IMAGE_REAR_ADMIRAL_LH", 7}, {"IMAGE_REAR_ADMIRAL_UH", 8},
        {"IMAGE_VICE_ADMIRAL", 9}, {"IMAGE_ADMIRAL", 10}, {"IMAGE_FLEET_ADMIRAL", 11}};
    for (const auto& [name, rank] : names)
        if (id == name) return rank;
    // Numbered boards count from 0, so IMAGE_POGON4 gives rank 5.
    if (id.starts_with("IMAGE_POGON")) return TrailingNumber(id) + 1;
    // The number follows the 8-character prefix: IMAGE_O_7 gives rank 7.
    if (id.starts_with("IMAGE_O_")) return std::stoi(id.substr(8));
    // Any other id, such as the wings, gets rank 1.
    return 1;
}

void PaintInsignia(Canvas& c, const Cel& cel, const std::string& id, const Rule&)
{
    const int rank = RankOf(id);
    Panel(c, cel.x + 2, cel.y + 2, cel.w - 4, cel.h - 4, 0xFF1A2440);
    // Ranks 7 to 11 show 1 to 5 stars; lower ranks show one stripe per rank.
    const bool admiral = rank >= 7;
    const int marks = admiral ? rank - 6 : rank;
    for (int i = 0; i < marks; ++i) {
        if (admiral) {
            const float cx = cel.x + cel.w * (float(i) + 1) / float(marks + 1), cy = cel.y + cel.h / 2, r = cel.h * 0.18f;
            std::vector<PointF> star;
            for (int k = 0; k < 10; ++k) {
                // Ten points alternate between the full radius and 0.45 of it, starting straight
                // up.
                const float a = -kPi / 2 + kPi * float(k) / 5, rr = k % 2 ? r * 0.45f : r;
                star.push_back({cx + std::cos(a) * rr, cy + std::sin(a) * rr});
            }
            c.FillPolygon(star, 0xFFF0C840);
        } else {
            const float stripe = cel.w * 0.07f, pitch = cel.w * 0.11f;
            // The block of marks times pitch is centred, and each stripe is inset by half the gap.
            // With three marks on a 120-wide cel, pitch is 13.2, stripe 8.4, and the first stripe
            // starts at 42.6.
            const float left = cel.x + cel.w / 2 - pitch * float(marks) / 2 + (pitch - stripe) / 2;
            c.FillRect(left + float(i) * pitch, cel.y + cel.h * 0.2f, stripe, cel.h * 0.6f, 0xFFF0C840);
        }
    }
}

// A picture with a title, for logos, screens and anything without its own drawing.
void PaintTitled(Canvas& c, const Cel& cel, const std::string& id, const Rule& rule)
{
    Panel(c, cel.x, cel.y, cel.w, cel.h, rule.tone);
    std::string text(rule.label);
    if (text.empty()) {
        // Without a label, the id's tail is used, such as "LOADING" from IMAGE_LOADING.
        text = id.substr(6);  // the id without "IMAGE_"
        std::replace(text.begin(), text.end(), '_', ' ');
    }
    // The largest bold size that fits 12 pixels inside the width, capped at 60 and at 45% of the
    // height.
    const int size = Canvas::FittingPixels(text, cel.w - 12, std::min(60, int(cel.h * 0.45f)), true);
    // Moving up by 0.6 of the size centres the line roughly on the cel.
    c.Text(text, cel.x + cel.w / 2, cel.y + cel.h / 2 - float(size) * 0.6f, size, true, 0xF8F0D0, true);
}

void PaintMenuBack(Canvas& c, const Cel& cel, const std::string& id, const Rule& rule)
{
    // The name "EVENING" picks the evening palette and, having no digits, seed 0; sky and sea
    // split the picture at 45% of its height.
    PaintSky(c, {cel.x, cel.y, cel.w, cel.h * 0.45f, 0, 1}, "EVENING", rule);
    PaintSea(c, {cel.x, cel.y + cel.h * 0.45f, cel.w, cel.h * 0.55f, 0, 1}, "EVENING", rule);
    PaintIsland(c, {cel.w * 0.05f, cel.h * 0.3f, cel.w * 0.3f, cel.h * 0.2f, 0, 1}, id, rule);
    // A local rule carries the battleship class in tone; the menu's id is no ship frame, so
    // PaintShip draws frame 0 of 1.
    const Rule ship{"", {}, nullptr, Battleship};
    PaintShip(c, {cel.w * 0.45f, cel.h * 0.32f, cel.w * 0.3f, cel.h * 0.16f, 0, 1}, id, ship);
}

// --- The rules ----------------------------------------------------------------------------

const Rule kDialog{"", {915, 600}, PaintPanel, 0xFF24344A};

// First match wins: longer prefixes before the shorter ones they extend. Sizes follow how
// the screens and the board place each picture.
const Rule kRules[] = {
    {"IMAGE_SKY_", {1280, 150}, PaintSky},
    {"IMAGE_PRE_SKY_", {1280, 150}, PaintSky},
    {"IMAGE_PRE_OCEAN_", {1280, 590}, PaintSea},
    // Water strips: left at x 0 and centre at x 512, 512 wide; right at x 1024, 256 wide.
    {"IMAGE_DAY_RIGHT", {256, 590}, PaintSea}, {"IMAGE_EVENING_RIGHT", {256, 590}, PaintSea},
    {"IMAGE_NIGHT_RIGHT", {256, 590}, PaintSea}, {"IMAGE_MORNING_RIGHT", {256, 590}, PaintSea},
    {"IMAGE_DAY_", {512, 590}, PaintSea}, {"IMAGE_EVENING_", {512, 590}, PaintSea},
    {"IMAGE_NIGHT_", {512, 590}, PaintSea}, {"IMAGE_MORNING_", {512, 590}, PaintSea},
    {"IMAGE_PRE_OBJECT", {240, 120}, PaintIsland},
    {"IMAGE_OBJECT", {240, 120}, PaintIsland},
    {"IMAGE_B1_", {240, 180}, PaintBoat, 0xFF3A4A3A}, {"IMAGE_T1_", {240, 180}, PaintBoat, 0xFF3A4660},
    {"IMAGE_S1_", {240, 180}, PaintBoat, 0xFF5A4A3A}, {"IMAGE_P1_", {240, 180}, PaintBoat, 0xFF404A5A},
    {"IMAGE_G1_", {240, 180}, PaintBoat, 0xFF2A2A30},
    {"IMAGE_TORPEDO_POINTER", {16, 16}, PaintBadge, 0xFFFFFFFF},
    {"IMAGE_TORPEDO_MINI", {8, 24}, PaintGaugeFill, 0xFF909AA0},
    {"IMAGE_TORPEDO_YELLOW", {140, 40}, PaintTorpedo, 0xFFE0D040}, {"IMAGE_TORPEDO_RED", {140, 40}, PaintTorpedo, 0xFFD03030},
    {"IMAGE_TORPEDO_BLUE", {140, 40}, PaintTorpedo, 0xFF3050D0}, {"IMAGE_TORPEDO_GREEN", {140, 40}, PaintTorpedo, 0xFF30B040},
    {"IMAGE_TORPEDO_GRAY", {140, 40}, PaintTorpedo, 0xFF808890},
    {"IMAGE_TORPEDOW", {}, PaintWake, 0xFFFFFFFF},
    {"IMAGE_TORPEDO", {}, PaintTorpedo, 0xFF707880},
    {"IMAGE_LASER_YELLOW", {140, 40}, PaintTorpedo, 0xFFFFF060}, {"IMAGE_LASER_RED", {140, 40}, PaintTorpedo, 0xFFFF4040},
    {"IMAGE_LASER_BLUE", {140, 40}, PaintTorpedo, 0xFF60A0FF}, {"IMAGE_LASER_GREEN", {140, 40}, PaintTorpedo, 0xFF60FF60},
    {"IMAGE_LASER_GRAY", {140, 40}, PaintTorpedo, 0xFFB0B0B0},
    {"IMAGE_LASERW", {}, PaintWake, 0xFFFF8080},
    {"IMAGE_LASER", {}, PaintTorpedo, 0xFFFF3030},
    {"IMAGE_FX5", {32, 32}, PaintBlast},
    {"IMAGE_FX", {90, 150}, PaintBlast},
    {"IMAGE_FW", {128, 128}, PaintFirework},
    {"IMAGE_SMOKE_VAR", {48, 80}, PaintSmoke, 0xFF505050},
    {"IMAGE_SMOKE", {48, 80}, PaintSmoke, 0xFF9A9A9A},
    {"IMAGE_FOAM", {768, 24, 1, 8}, PaintFoam},
    {"IMAGE_TRAIL", {256, 16, 1, 4}, PaintFoam},
    {"IMAGE_BUOY_YELLOW_REFLECTION", {320, 56, 1, 8}, PaintBuoy, 0xFFE8D020, {}, true},
    {"IMAGE_BUOY_RED_REFLECTION", {320, 56, 1, 8}, PaintBuoy, 0xFFD02828, {}, true},
    {"IMAGE_BUOY_GREEN_REFLECTION", {320, 56, 1, 8}, PaintBuoy, 0xFF28A838, {}, true},
    {"IMAGE_BUOY_BLUE_REFLECTION", {320, 56, 1, 8}, PaintBuoy, 0xFF2848D0, {}, true},
    {"IMAGE_BUOY_YELLOW", {320, 56, 1, 8}, PaintBuoy, 0xFFE8D020},
    {"IMAGE_BUOY_RED", {320, 56, 1, 8}, PaintBuoy, 0xFFD02828},
    {"IMAGE_BUOY_GREEN", {320, 56, 1, 8}, PaintBuoy, 0xFF28A838},
    {"IMAGE_BUOY_BLUE", {320, 56, 1, 8}, PaintBuoy, 0xFF2848D0},
    {"IMAGE_BUOY_LASER", {320, 56, 1, 8}, PaintBuoy, 0xFFE8E8E8, "L"},
    {"IMAGE_BUOY_RELOAD", {320, 56, 1, 8}, PaintBuoy, 0xFFE8D020, ">>"},
    {"IMAGE_BARREL", {320, 56, 1, 8}, PaintBarrel, 0xFFE8E8E8},
    {"IMAGE_NUKE", {320, 56, 1, 8}, PaintBarrel, 0xFFE0C020, "!"},
    {"IMAGE_UMBRELLA", {320, 56, 1, 8}, PaintUmbrella, 0xFF8040C0},
    {"IMAGE_CHEST_CLOSED", {320, 56, 1, 8}, PaintChest, 0},
    {"IMAGE_CHEST_OPEN", {320, 56, 1, 8}, PaintChest, 1},
    {"IMAGE_MINE", {320, 56, 1, 8}, PaintMine},
    {"IMAGE_LIFE_BUOY", {320, 56, 1, 8}, PaintRing, 0xFFE03020},
    {"IMAGE_EXTRA_LIFE_REF", {320, 56, 1, 8}, PaintHeart, 0xFFE02040, {}, true},
    {"IMAGE_EXTRA_LIFE", {320, 56, 1, 8}, PaintHeart, 0xFFE02040},
    {"IMAGE_TARGET1_REFLECTION", {320, 56, 1, 8}, PaintRing, 0xFFD02020, {}, true},
    {"IMAGE_TARGET2_REFLECTION", {320, 56, 1, 8}, PaintRing, 0xFF202020, {}, true},
    {"IMAGE_TARGET1", {320, 56, 1, 8}, PaintRing, 0xFFD02020},
    {"IMAGE_TARGET2", {320, 56, 1, 8}, PaintRing, 0xFF202020},
    {"IMAGE_TGT_GREEN_REF", {320, 56, 1, 8}, PaintRing, 0xFF28A838, {}, true},
    {"IMAGE_TGT_RED_REF", {320, 56, 1, 8}, PaintRing, 0xFFD02828, {}, true},
    {"IMAGE_TGT_YELLOW_REF", {320, 56, 1, 8}, PaintRing, 0xFFE8D020, {}, true},
    {"IMAGE_TGT_BLUE_REF", {320, 56, 1, 8}, PaintRing, 0xFF2848D0, {}, true},
    {"IMAGE_TGT_VIOLET_REF", {320, 56, 1, 8}, PaintRing, 0xFF9030C0, {}, true},
    {"IMAGE_TGT_GREEN", {320, 56, 1, 8}, PaintRing, 0xFF28A838},
    {"IMAGE_TGT_RED", {320, 56, 1, 8}, PaintRing, 0xFFD02828},
    {"IMAGE_TGT_YELLOW", {320, 56, 1, 8}, PaintRing, 0xFFE8D020},
    {"IMAGE_TGT_BLUE", {320, 56, 1, 8}, PaintRing, 0xFF2848D0},
    {"IMAGE_TGT_VIOLET", {320, 56, 1, 8}, PaintRing, 0xFF9030C0},
    {"IMAGE_MAP_BOAT", {64, 48}, PaintBoat, 0xFF3A4A3A},
    {"IMAGE_LEVEL_ICON_HIGHLIGHT", {72, 72}, PaintBadge, 0x80FFF0A0},
    {"IMAGE_LEVEL_ICON_COLOR_LARGE", {40, 40}, PaintBadge, 0xFFD04020},
    {"IMAGE_LEVEL_ICON_COLOR_SMALL", {28, 28}, PaintBadge, 0xFFD04020},
    {"IMAGE_LEVEL_ICON_DESAT_LARGE", {40, 40}, PaintBadge, 0xFF808080},
    {"IMAGE_LEVEL_ICON_DESAT_SMALL", {28, 28}, PaintBadge, 0xFF808080},
    {"IMAGE_ISLAND_MAP", {1280, 720}, PaintIslandMap},
    {"IMAGE_HELP_SCREEN", {880, 520}, PaintPanel, 0xF0203448, "?"},
    {"IMAGE_MENU_BACK", {1280, 720}, PaintMenuBack},
    {"IMAGE_LOADING_SCREEN", {660, 230}, PaintPanel, 0xFF24344A},
    {"IMAGE_NOTIFICATION", {650, 190}, PaintPanel, 0xFF2C3E2C},
    {"IMAGE_DIALOG_BOX", kDialog.spec, PaintPanel, kDialog.tone},
    // The menu's five links, 50 apart, and the player boxes' five in its place, right of
    // the players list (x 487 to 798) that the list box holds.
    {"IMAGE_MENU_BOX_BACK", {260, 280}, PaintPanel, 0xFF24344A},
    // The greeting of a nine-letter name left of the change link, above the copyright line.
    {"IMAGE_WELCOME_BOX_BACK", {700, 100}, PaintPanel, 0xFF24344A},
    // The players list and the name entry: two buttons side by side from x 51, their top at
    // y 196; centred at x 646 it ends left of the links' box.
    {"IMAGE_NO_BUTTONS_DLG", {520, 264}, PaintPanel, 0xFF2A2A3A},
    // The parchment inside the top-ten box, drawn at (20, 52), clear of the OK button.
    {"IMAGE_OLD_DOCUMENT", {875, 480}, PaintDocument, 0xFFE4D6B0},
    // The promotion certificate at (150, 86), centred on x 475, the new rank's name at y 480.
    {"IMAGE_CERT_OF_APT", {650, 440}, PaintPanel, 0xFFE0D4B0},
    {"IMAGE_PROMOTION_DIALOG_BACK", kDialog.spec, PaintPanel, 0xFF30283A},
    {"IMAGE_RANK_DIALOG_BACK", kDialog.spec, PaintPanel, 0xFF30283A},
    {"IMAGE_SCORES_BACK", kDialog.spec, PaintPanel, 0xFFD8C8A0},
    {"IMAGE_LEVEL_BACK", kDialog.spec, PaintPanel, 0xFF24344A},
    {"IMAGE_BLACK_DUMMY", {16, 16}, PaintGaugeFill, 0xFF000000},
    {"IMAGE_BUTTON_LONG", {205, 48}, PaintButton, 0xFF3A5A7A},  // the board's start button
    {"IMAGE_BUTTON_", {202, 48}, PaintButton, 0xFF3A5A7A},
    {"IMAGE_MAP_PLAY_BTN", {160, 64}, PaintButton, 0xFF2A7A3A, ">"},
    {"IMAGE_MAP_HELP_BTN", {160, 64}, PaintButton, 0xFF3A5A7A, "?"},
    {"IMAGE_MAP_MENU_BTN", {160, 64}, PaintButton, 0xFF7A3A2A, "="},
    {"IMAGE_UI_OPTIONS_BTN", {64, 64}, PaintButton, 0xFF3A5A7A, "="},
    {"IMAGE_PIC_EDITOR_BUTTONS", {320, 40, 1, 8}, PaintButton, 0xFF3A5A7A},
    {"IMAGE_CHECKBOX", {64, 32, 1, 2}, PaintCheckbox},
    {"IMAGE_SLIDER_TRACK_BACK", {300, 32}, PaintSliderTrack},
    {"IMAGE_SLIDER_TRACK", {300, 32, 1, 3}, PaintSliderTrack},
    {"IMAGE_SLIDER_THUMB", {32, 32}, PaintKnob, 0xFFD0B060},
    {"IMAGE_CURSOR_TARGET", {192, 48, 1, 4}, PaintCursor},
    // The rank strip: eleven shoulder boards 81 apart from x 36, within the 915-wide dialog.
    {"IMAGE_POGON", {64, 40}, PaintInsignia},
    {"IMAGE_O_", {120, 60}, PaintInsignia},
    {"IMAGE_ENSIGN", {120, 60}, PaintInsignia}, {"IMAGE_LIEUT", {120, 60}, PaintInsignia},
    {"IMAGE_COMMANDER", {120, 60}, PaintInsignia}, {"IMAGE_CAPTAIN", {120, 60}, PaintInsignia},
    {"IMAGE_REAR_ADMIRAL", {120, 60}, PaintInsignia}, {"IMAGE_VICE_ADMIRAL", {120, 60}, PaintInsignia},
    {"IMAGE_ADMIRAL", {120, 60}, PaintInsignia}, {"IMAGE_FLEET_ADMIRAL", {120, 60}, PaintInsignia},
    // The ammunition gauges at (410, 544) and (410, 574), inside the weapon panel's frame
    // and above the bonus timer bars.
    {"IMAGE_GRAY_RADIATOR", {140, 22}, PaintGaugeFrame, 0xFF505860},
    {"IMAGE_COLOR_RADIATOR", {134, 16}, PaintGaugeFill, 0xFF30A0E0},
    // The bonus timer bars, one centred above each timed 48-pixel icon of the strip: no wider
    // than the strip's narrowest pitch (35 pixels with all seven icons), so none hides another.
    {"IMAGE_RED_BONUS_BAR", {32, 14}, PaintGaugeFill, 0xFFD03030},
    {"IMAGE_GREEN_BONUS_BAR", {32, 14}, PaintGaugeFill, 0xFF30B040},
    {"IMAGE_RED_BAR", {180, 12}, PaintGaugeFill, 0xFFD03030},
    {"IMAGE_GREEN_BAR", {180, 12}, PaintGaugeFill, 0xFF30B040},
    {"IMAGE_ICON_2X_POINTS", {48, 48}, PaintBadge, 0xFFC09020, "2x"},
    {"IMAGE_ICON_FAST_RELOAD", {48, 48}, PaintBadge, 0xFFC0A020, ">>"},
    {"IMAGE_IFC_AUTOFIRE", {48, 48}, PaintBadge, 0xFFE0E0E0, "A"},
    {"IMAGE_ICON_SPEED_LIMIT", {48, 48}, PaintBadge, 0xFF8040C0, "S"},
    {"IMAGE_ICON_NUKE", {48, 48}, PaintBadge, 0xFFE0C020, "!"},
    {"IMAGE_ICON_MINES", {48, 48}, PaintBadge, 0xFF303438, "M"},
    {"IMAGE_ICON_YIELD_RED_CROSS", {48, 48}, PaintBadge, 0xFFF0F0F0, "+"},
    {"IMAGE_RED_CROSS_ICON", {32, 32}, PaintBadge, 0xFFD02020, "+"},
    {"IMAGE_IFC_HEART", {28, 26}, PaintHeart, 0xFFE02040},
    // The weapon panel at (26, 473): its frame on top, backdrops, gauge fills and marks,
    // all within the screen and clear of the bonus timer bars (y 596 to 610 from x 194),
    // which are drawn before the panel; only the laser mark stands on the first bar's corner.
    {"IMAGE_BOTTOM_IFC_OFF", {130, 40}, PaintLamps, 4},
    {"IMAGE_BOTTOM_IFC_DOUBLESHOT", {130, 40}, PaintLamps, 0, "2"},
    {"IMAGE_BOTTOM_IFC_PENETRATE", {130, 40}, PaintLamps, 1, "P"},
    {"IMAGE_BOTTOM_IFC_RICOCHET", {130, 40}, PaintLamps, 2, "R"},
    {"IMAGE_BOTTOM_IFC_FASTRELOAD", {130, 40}, PaintLamps, 3, ">"},
    {"IMAGE_rama", {540, 240}, PaintHudFrame},
    {"IMAGE_fon_big", {180, 100}, PaintPanel, 0xA0203040},
    {"IMAGE_fon_yellow", {130, 80}, PaintPanel, 0x90C0B030},
    {"IMAGE_fon_red", {130, 80}, PaintPanel, 0x90C03030},
    {"IMAGE_fon_blue", {130, 80}, PaintPanel, 0x903050C0},
    {"IMAGE_fon_green", {130, 80}, PaintPanel, 0x9030A040},
    {"IMAGE_fon_grey", {130, 80}, PaintPanel, 0x90808080},
    {"IMAGE_grey_fon_", {180, 100}, PaintPanel, 0x90606060},
    {"IMAGE_slider_green", {200, 10}, PaintGaugeFill, 0xFF30B040},
    {"IMAGE_slider_red", {200, 10}, PaintGaugeFill, 0xFFD03030},
    {"IMAGE_light_green", {16, 16}, PaintBadge, 0xFF40E050},
    {"IMAGE_light_red", {16, 16}, PaintBadge, 0xFFE04040},
    {"IMAGE_strelka", {24, 16}, PaintBadge, 0xFFE0C878, ">"},
    {"IMAGE_torp", {40, 12}, PaintTorpedo, 0xFF909AA0},
    {"IMAGE_laser", {24, 6}, PaintTorpedo, 0xFFFF4040},
    {"IMAGE_reload", {20, 20}, PaintBadge, 0xFF3A5A7A, "R"},
    {"IMAGE_fair", {20, 20}, PaintBadge, 0xFF7A3A2A, "F"},
    {"IMAGE_FON_BIG_", {240, 94}, PaintPanel, 0xFF1E2A36},
    {"IMAGE_JAP_", {40, 28}, PaintFlag}, {"IMAGE_US_", {40, 28}, PaintFlag},
    {"IMAGE_USSR_", {40, 28}, PaintFlag}, {"IMAGE_GERMAN_", {40, 28}, PaintFlag},
    {"IMAGE_FOG", {1280, 400}, PaintFog},
    {"IMAGE_LEVEL_COMPLETE", {560, 110}, PaintTitled, 0xE0305830, "\xC7\xE0\xE4\xE0\xED\xE8\xE5 \xE2\xFB\xEF\xEE\xEB\xED\xE5\xED\xEE"},
    {"IMAGE_LOADING", {220, 50}, PaintTitled, 0xC0203040},
    // The menu's logo button at (262, 229), left of the players list box.
    {"IMAGE_OPTIONAL_PELLORAN_LOGO", {110, 60}, PaintTitled, 0xFF1A2A44, "Pelloran"},
    {"IMAGE_LOGO_KELDRA_SMALL", {160, 80}, PaintTitled, 0xFF2A3A4A},
    {"IMAGE_LOGO_QV_SMALL", {160, 80}, PaintTitled, 0xFF2A3A4A},
    // Title pages, centred.
    {"IMAGE_LOGO_", {640, 360}, PaintTitled, 0xFF2A3A4A},
    {"IMAGE_PUBLISHER_LOGO", {640, 360}, PaintTitled, 0xFF3A2A4A},
    {"IMAGE_COPYRIGHT", {420, 24}, PaintTitled, 0x00000000, "(c) Torvanel"},
    {"IMAGE_LEFT_WING", {160, 60}, PaintInsignia}, {"IMAGE_RIGHT_WING", {160, 60}, PaintInsignia},
    {"IMAGE_STRAPS_GLOW", {140, 80}, PaintBadge, 0x60FFF0A0},
    {"IMAGE_", {160, 80}, PaintTitled, 0xFF2A3A4A},
};

// Maps an id to its table entry.
const Rule& RuleFor(const std::string& id)
{
    // Table order decides: IMAGE_TORPEDO_RED3 matches IMAGE_TORPEDO_RED before the shorter
    // IMAGE_TORPEDO.
    for (const Rule& rule : kRules)
        if (id.starts_with(rule.prefix)) return rule;
    // An id that matches no prefix gets the last, most general rule.
    return kRules[std::size(kRules) - 1];
}

}  // namespace

bool LeftOut(const std::string& id)
{
    // Only these three exact ids give true.
    return id == "IMAGE_OPTIONAL_PELLORAN_SPLASH1" || id == "IMAGE_OPTIONAL_PELLORAN_SPLASH2" ||
           id == "IMAGE_OPTIONAL_PARTNER_LOGO";
}

ImageSpec SpecFor(const std::string& id)
{
    // Ship frames are sized first, from their table row. A row height of 90 gives a hull of 60, a
    // cruiser 162 by 72.
    if (const ShipFrame* ship = ShipFor(id)) {
        // The board draws the hull mHeight / 1.5 pixels above the waterline.
        const int hull = ship->row->mHeight * 2 / 3;
        return {int(float(hull) * kShipLength[ship->kind]), hull + 12};
    }
    const Rule& rule = RuleFor(id);
    // A torpedo or wake id with a sector number inside the game's table takes that sector's frame
    // size; otherwise the rule's size applies.
    if (rule.paint == PaintTorpedo || rule.paint == PaintWake) {
        const int number = TrailingNumber(id);
        // The sprites are drawn along their sector, at the size the game's hit tests use.
        if (number >= 0 && number < Lumo::kTorpedoSectors)
            return {int(Lumo::gTorpedoFrameSizes[number].mX), int(Lumo::gTorpedoFrameSizes[number].mY)};
    }
    return rule.spec;
}

ImageLib::Image DrawImage(const std::string& id, const ImageSpec& spec)
{
    // The canvas starts fully transparent.
    Canvas canvas(spec.width, spec.height);
    const ShipFrame* ship = ShipFor(id);
    // Ship frames use a rule built here, with the class in tone; it is declared before the
    // reference so that it lives through the painting.
    const Rule shipRule{"", spec, PaintShip, ship ? uint32_t(ship->kind) : 0};
    const Rule& rule = ship ? shipRule : RuleFor(id);
    // A 320x56 strip with one row of eight columns gives cels of 40x56; a remainder from the
    // integer division stays blank.
    const int celWidth = spec.width / spec.cols, celHeight = spec.height / spec.rows;
    const int count = spec.rows * spec.cols;
    for (int i = 0; i < count; ++i) {
        // Cels run left to right and then down, each told its index and the total.
        const Cel cel{float(i % spec.cols * celWidth), float(i / spec.cols * celHeight), float(celWidth), float(celHeight), i, count};
        // The clip keeps each painter's overspill inside its own cel.
        canvas.SetClip(int(cel.x), int(cel.y), celWidth, celHeight);
        rule.paint(canvas, cel, id, rule);
    }
    ImageLib::Image image = canvas.Take();
    if (rule.reflection) {
        // Upside down within each cel row, bluish and faint.
        for (int row = 0; row < spec.rows; ++row)
            for (int y = 0; y < celHeight / 2; ++y)
                for (int x = 0; x < spec.width; ++x)
                    std::swap(image.mBits[size_t(row * celHeight + y) * size_t(spec.width) + size_t(x)],
                              image.mBits[size_t(row * celHeight + celHeight - 1 - y) * size_t(spec.width) + size_t(x)]);
        // Each pixel moves 40% toward a blue grey of its own alpha, and then its alpha is scaled
        // by 0.45. Opaque 0xFFD02828 gets red 150 and alpha 115, while fully transparent pixels
        // mix with themselves and stay transparent.
        for (uint32_t& p : image.mBits) p = Faded(Mix(p, p & 0xFF000000u ? (p & 0xFF000000u) | 0x406080u : p, 0.4f), 0.45f);
    }
    return image;
}

}  // namespace contentgen
