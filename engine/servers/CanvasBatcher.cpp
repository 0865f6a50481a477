/*
 * Turns a viewport's canvas items into one vertex list, one index list and batches, with as little
 * work as the changes since the last Build allow. A record per drawn item holds its inputs and its
 * ranges in the lists. Build starts afresh, does nothing, patches single items' vertices in place,
 * or cuts the lists back to one item and goes on from there, copying the old output of unchanged
 * items where it can. The ranges are absolute, so records, lists and batches must change together.
 * LastChange and ChangedVertices say what differs afterwards.
 */
#include "engine/servers/CanvasBatcher.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/servers/text/GlyphAtlas.h"

namespace engine {

namespace {
const CanvasResources* gResources = nullptr; // main thread only
}

const CanvasResources* CanvasResources::Get() { return gResources; }
void CanvasResources::Set(const CanvasResources* resources) { gResources = resources; }

// Whether a command may join a batch, texture aside. The clip rectangle counts only with clipping
// on. Item and transform count only for a Local shader, whose vertices leave out the item's
// transform and rely on the key's Model; other items at different places can share a batch.
bool BatchKey::SameItemState(const BatchKey& o) const {
    return Shader == o.Shader && Params == o.Params && Blend == o.Blend && Clip == o.Clip && (!Clip || ClipRect == o.ClipRect) &&
           CanvasModulate == o.CanvasModulate && Local == o.Local && (!Local || (Item == o.Item && Model == o.Model));
}

// Stricter than joining needs: fields not in use, such as the rectangle of a clip that is off,
// must match too. Reuse and Patch rely on this to tell that a kept batch would come out the same.
bool BatchKey::Identical(const BatchKey& o) const {
    return Shader == o.Shader && Params == o.Params && Blend == o.Blend && TextureSource == o.TextureSource && Texture == o.Texture &&
           GlyphPage == o.GlyphPage && Filter == o.Filter && Repeat == o.Repeat && TexturePixelSize == o.TexturePixelSize &&
           Clip == o.Clip && ClipRect == o.ClipRect && CanvasModulate == o.CanvasModulate && Local == o.Local && Model == o.Model &&
           Item == o.Item;
}

bool BatchKey::SameTexture(const BatchKey& o) const {
    return TextureSource == o.TextureSource && Texture == o.Texture && GlyphPage == o.GlyphPage && Filter == o.Filter &&
           Repeat == o.Repeat;
}

namespace {
// Whether `r`, placed by `m`, lies wholly outside `view`.
bool Outside(const Transform2D& m, Rect2 r, Rect2 view) {
    // A rotation can make any corner the outermost, so all four are placed. The test uses their
    // bounding box: it may keep a rotated rectangle that only comes near the view, but drops none
    // that shows. Touching the edge counts as inside: with a view from 0 to 100, x0 = 100 is kept.
    Vector2 p[4] = {m.Xform(r.Position), m.Xform({r.End().X, r.Position.Y}), m.Xform(r.End()), m.Xform({r.Position.X, r.End().Y})};
    float x0 = p[0].X, x1 = p[0].X, y0 = p[0].Y, y1 = p[0].Y;
    for (const Vector2& q : p) {
        x0 = std::min(x0, q.X);
        x1 = std::max(x1, q.X);
        y0 = std::min(y0, q.Y);
        y1 = std::max(y1, q.Y);
    }
    return x1 < view.Position.X || y1 < view.Position.Y || x0 > view.End().X || y0 > view.End().Y;
}
} // namespace

namespace {
bool SameTextureInfo(const RenderTextureInfo& a, const RenderTextureInfo& b) { return a.Drawable == b.Drawable && a.Size == b.Size; }
bool SameMaterialInfo(const RenderMaterialInfo& a, const RenderMaterialInfo& b) {
    return a.Shader == b.Shader && a.Params == b.Params && a.Blend == b.Blend && a.Local == b.Local && a.ReadsScreen == b.ReadsScreen;
}
bool Drawn(const RenderItem& item) { return item.Commands && !item.Commands->empty(); }
} // namespace

void CanvasBatcher::Build(const RenderViewport& vp) {
    ChangedVertices.clear();
    ItemsRebuilt = 0;
    // A difference in any of these can change the output of items whose own inputs are the same,
    // so the records are of no use then. ResourcesUnchanged comes last because it asks _resources,
    // which by then is known to be the current object.
    if (!_kept || vp.Viewport != _viewport || vp.Size != _size || CanvasResources::Get() != _resources ||
        TextVersion() != _textVersion || !ResourcesUnchanged()) {
        BuildFresh(vp);
        return;
    }
    // Nothing in the list changed since the last Build (0: not known, so look).
    if (vp.Version != 0 && vp.Version == _version) {
        LastChange = ChangeEnum::None;
        return;
    }
    const uint64_t since = _version;
    _version = vp.Version;
    // Which items changed, and where the list stops matching the kept one (an item added, removed
    // or moved: everything after it is built again). When the list build says which entries it
    // rewrote since the kept version, only those are looked at.
    _changed.clear();
    size_t end = SIZE_MAX;
    const bool listed = vp.ChangedSince != 0 && vp.ChangedSince == since;
    // The number of entries alone shows that too much changed, which saves comparing them. With
    // 100 records, 33 entries give 99 and go on; 34 give 102 and everything is built again.
    if (listed && vp.ChangedItems.size() > 8 && vp.ChangedItems.size() * 3 > _records.size()) {
        BuildFrom(vp, 0);
        return;
    }
    if (!(listed && ChangedFromList(vp))) {
        // ChangedFromList may have stopped half way, so what it gathered is dropped before the
        // full walk.
        _changed.clear();
        size_t p = 0;
        for (const RenderCanvas& canvas : vp.Canvases) {
            for (const RenderItem& item : canvas.Items) {
                if (!Drawn(item)) continue;
                // Items are matched by position. Kept A, B, C against a new A, C stops at position
                // 1, since C is not B, and everything from there is built or reused.
                if (p == _records.size() || _records[p].Item != item.Item) {
                    end = p;
                    break;
                }
                if (!SameInputs(_records[p], canvas, item)) {
                    _changed.push_back({uint32_t(p), &canvas, &item});
                    if (TooManyChanged()) {
                        BuildFrom(vp, _changed.front().Position);
                        return;
                    }
                }
                ++p;
            }
            if (end != SIZE_MAX) break;
        }
        // The new list ran out first: the records from p on belong to items that are no longer
        // there, and building from `end` cuts them off.
        if (end == SIZE_MAX && p < _records.size()) end = p;
    } else if (TooManyChanged()) {
        BuildFrom(vp, _changed.front().Position);
        return;
    }
    for (const ChangedItem& c : _changed) {
        if (c.Position >= end) break;
        // A patch leaves counts and ranges alone, so later records stay valid. The first item that
        // can't be patched ends the loop: building from it onwards takes in the later changed ones
        // as well, and reuse copies the unchanged ones.
        if (!Patch(_records[c.Position], *c.Canvas, *c.Item)) {
            BuildFrom(vp, c.Position, true);
            return;
        }
    }
    if (end != SIZE_MAX) {
        BuildFrom(vp, end, true);
        return;
    }
    LastChange = ChangedVertices.empty() ? ChangeEnum::None : ChangeEnum::Vertices;
}

// The item id isn't compared, as callers check it first. The material is compared by address only,
// because ResourcesUnchanged has already compared the info it gives. A clip rectangle that changes
// while clipping is off doesn't count.
bool CanvasBatcher::SameInputs(const ItemRecord& r, const RenderCanvas& canvas, const RenderItem& item) {
    return r.Commands == item.Commands && r.CommandsVersion == item.CommandsVersion && r.Transform == item.Transform &&
           r.Modulate == item.Modulate && r.CanvasModulate == canvas.Modulate && r.HasClip == item.HasClip &&
           (!r.HasClip || r.ClipRect == item.ClipRect) && r.Material == item.Material.get() && r.Filter == item.Filter;
}

// Must copy each input that SameInputs compares, or a patched item would look changed again in the
// next Build.
void CanvasBatcher::KeepInputs(ItemRecord& r, const RenderCanvas& canvas, const RenderItem& item) {
    r.Commands = item.Commands;
    r.CommandsVersion = item.CommandsVersion;
    r.Transform = item.Transform;
    r.Modulate = item.Modulate;
    r.CanvasModulate = canvas.Modulate;
    r.HasClip = item.HasClip;
    r.ClipRect = item.ClipRect;
    r.Material = item.Material.get();
    r.Filter = item.Filter;
}

// Patching an item costs about twice preparing it: past a third of a longer list changed, preparing
// the rest afresh is cheaper.
bool CanvasBatcher::TooManyChanged() const { return _changed.size() > 8 && _changed.size() * 3 > _records.size(); }

// Turns changed entries, given as canvas and item indices, into record positions through _places.
// False means the list may no longer line up with the records, and Build then walks all of it.
bool CanvasBatcher::ChangedFromList(const RenderViewport& vp) {
    _changed.clear();
    for (auto [c, i] : vp.ChangedItems) {
        if (c >= vp.Canvases.size() || c >= _places.size() || i >= vp.Canvases[c].Items.size() || i >= _places[c].size()) return false;
        const RenderCanvas& canvas = vp.Canvases[c];
        const RenderItem& item = canvas.Items[i];
        const int32_t p = _places[c][i];
        // An entry that starts or stops drawing changes the list's shape.
        if (p < 0 || !Drawn(item)) {
            if (p < 0 && !Drawn(item)) continue;
            return false;
        }
        if (_records[size_t(p)].Item != item.Item) return false;
        if (!SameInputs(_records[size_t(p)], canvas, item)) _changed.push_back({uint32_t(p), &canvas, &item});
    }
    // Sorted so that Build can start from the first change and Patch can merge neighbouring vertex
    // ranges. An entry named twice would be patched twice and its range listed again, so
    // duplicates go.
    std::sort(_changed.begin(), _changed.end(), [](const ChangedItem& a, const ChangedItem& b) { return a.Position < b.Position; });
    _changed.erase(std::unique(_changed.begin(), _changed.end(), [](const ChangedItem& a, const ChangedItem& b) { return a.Position == b.Position; }),
                   _changed.end());
    return true;
}

void CanvasBatcher::BuildFresh(const RenderViewport& vp) {
    _kept = true;
    _viewport = vp.Viewport;
    _version = vp.Version;
    _size = vp.Size;
    _resources = CanvasResources::Get();
    _textVersion = TextVersion();
    _records.clear();
    _textures.clear();
    _materials.clear();
    _textureIndex.clear();
    _materialIndex.clear();
    _lastTexture = nullptr;
    Vertices.clear();
    Indices.clear();
    Batches.clear();
    StateChanges = 0;
    _hasLast = false;
    _view = Rect2(0, 0, float(vp.Size.X), float(vp.Size.Y));
    BuildFrom(vp, 0);
}

// Cuts everything back to where the item at `position` began, then builds the rest of the list. A
// position equal to the number of records cuts nothing and only appends. With `reuse`, the tail is
// copied before the cut, so that Reuse can take items from it.
void CanvasBatcher::BuildFrom(const RenderViewport& vp, size_t position, bool reuse) {
    _oldRecords.clear();
    if (reuse && position < _records.size()) {
        const ItemRecord& r = _records[position];
        _oldRecords.assign(_records.begin() + ptrdiff_t(position), _records.end());
        _oldVertices.assign(Vertices.begin() + r.V0, Vertices.end());
        _oldIndices.assign(Indices.begin() + r.I0, Indices.end());
        _oldBatches = Batches; // an item's open batch may have started before `position`
        // The copied vertices and indices start at 0 while the old records hold absolute
        // positions; these two offsets are subtracted to find an item's part.
        _oldV0 = r.V0;
        _oldI0 = r.I0;
    }
    if (position < _records.size()) {
        // Back to the state the item at `position` started in.
        const ItemRecord& r = _records[position];
        Vertices.resize(r.V0);
        Indices.resize(r.I0);
        Batches.resize(r.B0);
        // Later items may have joined the batch that was open here. Their indices have just been
        // cut off, so its count goes back too.
        if (r.HadLast) Batches.back().Count = r.OpenCount;
        _hasLast = r.HadLast;
        StateChanges = r.StateChangesBefore;
        _records.resize(position);
    }
    LastChange = ChangeEnum::All;
    // Where each entry's record is, for the list build's word on what it rewrote.
    _places.resize(vp.Canvases.size());
    int32_t p = 0;
    size_t next = 0; // the next kept record to look for
    for (size_t c = 0; c < vp.Canvases.size(); ++c) {
        const RenderCanvas& canvas = vp.Canvases[c];
        _places[c].resize(canvas.Items.size());
        // The walk covers the list before `position` as well, since an entry without commands may
        // have come or gone there and shifted the entries against the records. For drawn, empty,
        // drawn the places are 0, -1, 1.
        for (size_t i = 0; i < canvas.Items.size(); ++i) {
            const RenderItem& item = canvas.Items[i];
            if (!Drawn(item)) {
                _places[c][i] = -1;
                continue;
            }
            _places[c][i] = p;
            if (size_t(p++) >= position && !(!_oldRecords.empty() && Reuse(canvas, item, next))) BuildRecorded(canvas, item);
        }
    }
}

// Copies an item's old output to the end of the lists instead of building it, and moves its ranges
// to the new place. On false nothing has been added, though `next` may have moved past the item's
// old record.
bool CanvasBatcher::Reuse(const RenderCanvas& canvas, const RenderItem& item, size_t& next) {
    // Items added or removed in between are looked past, a few at a time.
    constexpr size_t Window = 16;
    size_t found = _oldRecords.size();
    for (size_t j = next; j < _oldRecords.size() && j < next + Window; ++j)
        if (_oldRecords[j].Item == item.Item) {
            found = j;
            break;
        }
    if (found == _oldRecords.size()) return false;
    next = found + 1;
    const ItemRecord& o = _oldRecords[found];
    // Its output depends only on its inputs and the batch left open before it.
    if (!SameInputs(o, canvas, item) || o.HadLast != _hasLast) return false;
    if (_hasLast) {
        // Which item opened the batch matters only to a shader that places vertices itself.
        BatchKey open = _oldBatches[o.B0 - 1].Key;
        if (!open.Local) open.Item = Batches.back().Key.Item;
        if (!Batches.back().Key.Identical(open)) return false;
    }

    ItemRecord& r = _records.emplace_back(o);
    OpenRecord(r);
    Vertices.insert(Vertices.end(), _oldVertices.begin() + (o.V0 - _oldV0), _oldVertices.begin() + (o.V1 - _oldV0));
    // Old indices count from the old vertex start: with o.V0 = 100 and r.V0 = 40, old index 104
    // becomes 44.
    const uint32_t shift = r.V0 - o.V0; // unsigned wrap-around adds a negative shift
    for (uint32_t i = o.I0; i < o.I1; ++i) Indices.push_back(_oldIndices[i - _oldI0] + shift);
    // What joined the open batch, then the batches it opened (the last one only up to its own end).
    if (o.HadLast) Batches.back().Count += (o.B1 > o.B0 ? _oldBatches[o.B0].First : o.I1) - o.I0;
    for (uint32_t b = o.B0; b < o.B1; ++b) {
        CanvasBatch& n = Batches.emplace_back(_oldBatches[b]);
        n.First = _oldBatches[b].First - o.I0 + r.I0;
        // Later items may have joined the last batch. If it starts at 60 with 18 indices and this
        // item ended at 66, only 6 of them are its own.
        n.Count = std::min(_oldBatches[b].First + _oldBatches[b].Count, o.I1) - _oldBatches[b].First;
    }
    StateChanges += o.StateChangeCount;
    _hasLast = o.LeftLast;
    CloseRecord(r);
    return true;
}

void CanvasBatcher::BuildRecorded(const RenderCanvas& canvas, const RenderItem& item) {
    ItemRecord& r = _records.emplace_back();
    r.Item = item.Item;
    KeepInputs(r, canvas, item);
    OpenRecord(r);
    BuildItem(canvas, item);
    CloseRecord(r);
    ++ItemsRebuilt;
}

// Notes the state an item starts in, which BuildFrom goes back to when it cuts the lists here.
// OpenCount is the size of the open batch before this item joins it.
void CanvasBatcher::OpenRecord(ItemRecord& r) const {
    r.HadLast = _hasLast;
    r.OpenCount = _hasLast ? Batches.back().Count : 0;
    r.V0 = uint32_t(Vertices.size());
    r.I0 = uint32_t(Indices.size());
    r.B0 = uint32_t(Batches.size());
    r.StateChangesBefore = StateChanges;
}

void CanvasBatcher::CloseRecord(ItemRecord& r) const {
    r.V1 = uint32_t(Vertices.size());
    r.I1 = uint32_t(Indices.size());
    r.B1 = uint32_t(Batches.size());
    // Whether a batch is left open for the next item; Reuse hands this on, as it doesn't run
    // BuildItem.
    r.LeftLast = _hasLast;
    r.StateChangeCount = StateChanges - r.StateChangesBefore;
}

// Builds one item again and keeps the result only if nothing but vertex contents differs. A plain
// rectangle that moves inside the view still gives 4 vertices and 6 indices, so it is written over
// in place. A string that gains a visible glyph gives more, and the answer is false with lists and
// record as they were.
bool CanvasBatcher::Patch(ItemRecord& r, const RenderCanvas& canvas, const RenderItem& item) {
    // Build the item alone, from the open batch it started with, into the scratch buffers.
    std::swap(Vertices, _scratchVertices);
    std::swap(Indices, _scratchIndices);
    std::swap(Batches, _scratchBatches);
    // From here to the swaps back, the scratch members hold the kept lists and BuildItem writes to
    // these.
    Vertices.clear();
    Indices.clear();
    Batches.clear();
    if (r.HadLast) {
        CanvasBatch open = _scratchBatches[r.B0 - 1];
        // Starting from zero, the open batch's count ends up as the number of indices this item
        // added to it.
        open.First = open.Count = 0;
        open.CopyScreenBefore = false;
        Batches.push_back(open);
    }
    // BuildItem changes both, but their values belong to the end of the whole list, so they are
    // put back afterwards.
    const bool hasLast = _hasLast;
    const int stateChanges = StateChanges;
    _hasLast = r.HadLast;
    StateChanges = 0;
    BuildItem(canvas, item);

    const std::vector<CanvasBatch>& kept = _scratchBatches;
    bool same = Vertices.size() == r.V1 - r.V0 && Indices.size() == r.I1 - r.I0 && StateChanges == r.StateChangeCount &&
                _hasLast == r.LeftLast;
    const size_t joined = r.HadLast ? 1 : 0;
    same = same && Batches.size() - joined == r.B1 - r.B0;
    if (same && r.HadLast) same = Batches[0].Count == (r.B1 > r.B0 ? kept[r.B0].First : r.I1) - r.I0;
    for (size_t i = joined; same && i < Batches.size(); ++i) {
        const CanvasBatch& now = Batches[i];
        const CanvasBatch& was = kept[r.B0 + i - joined];
        same = now.Key.Identical(was.Key) && now.CopyScreenBefore == was.CopyScreenBefore && now.First + r.I0 == was.First &&
               now.Count == std::min(was.First + was.Count, r.I1) - was.First;
    }
    // The item was built from vertex 0, so with r.V0 = 100 its index 2 must match a kept 102. The
    // same number of vertices joined into other triangles fails here.
    for (size_t i = 0; same && i < Indices.size(); ++i) same = Indices[i] + r.V0 == _scratchIndices[r.I0 + i];
    if (same) std::copy(Vertices.begin(), Vertices.end(), _scratchVertices.begin() + r.V0);

    std::swap(Vertices, _scratchVertices);
    std::swap(Indices, _scratchIndices);
    std::swap(Batches, _scratchBatches);
    _hasLast = hasLast;
    StateChanges = stateChanges;
    if (!same) return false;
    KeepInputs(r, canvas, item);
    if (r.V1 > r.V0) {
        // Neighbouring ranges become one: (0, 4) followed by an item at 4 to 8 gives (0, 8).
        if (!ChangedVertices.empty() && ChangedVertices.back().second == r.V0) ChangedVertices.back().second = r.V1;
        else ChangedVertices.emplace_back(r.V0, r.V1);
    }
    ++ItemsRebuilt;
    return true;
}

uint64_t CanvasBatcher::TextVersion() const {
    const CanvasResources* res = CanvasResources::Get();
    // Both go up only: their sum changes whenever either does.
    return text::GlyphAtlas::Get().Generation() + (res ? res->TextVersion() : 0);
}

bool CanvasBatcher::ResourcesUnchanged() {
    const CanvasResources* res = _resources;
    if (!res) return true;
    bool gone = false;
    for (const KeptTexture& k : _textures) {
        Ref<Texture2D> t = k.Texture.lock();
        if (!t) gone = true;
        else if (!SameTextureInfo(res->Texture(*t), k.Info)) return false;
    }
    for (const KeptMaterial& k : _materials) {
        Ref<engine::Material> m = k.Material.lock();
        if (!m) gone = true;
        else if (!SameMaterialInfo(res->Material(*m, ShaderUsable), k.Info)) return false;
    }
    if (gone) {
        // Freed ones: no item draws them any more, and their addresses may come back.
        std::erase_if(_textures, [](const KeptTexture& k) { return k.Texture.expired(); });
        std::erase_if(_materials, [](const KeptMaterial& k) { return k.Material.expired(); });
        _textureIndex.clear();
        _materialIndex.clear();
        // Erasing moves later entries down, so the indices are made anew.
        for (size_t i = 0; i < _textures.size(); ++i) _textureIndex[_textures[i].Texture.lock().get()] = i;
        for (size_t i = 0; i < _materials.size(); ++i) _materialIndex[_materials[i].Material.lock().get()] = i;
        // Otherwise a new texture at a freed one's address would pass for the last one seen and
        // not be noted.
        _lastTexture = nullptr;
    }
    return true;
}

// Besides answering, this notes the texture with the info the lists are built with, for
// ResourcesUnchanged to compare later. The kept reference is weak, so it doesn't hold the texture
// alive.
RenderTextureInfo CanvasBatcher::TextureInfo(const Ref<Texture2D>& texture) {
    const CanvasResources* res = CanvasResources::Get();
    if (!res || !texture) return {};
    RenderTextureInfo info = res->Texture(*texture);
    if (texture.get() != _lastTexture) {
        _lastTexture = texture.get();
        auto [it, added] = _textureIndex.try_emplace(texture.get(), _textures.size());
        if (added) _textures.push_back({texture, info});
        else if (_textures[it->second].Texture.expired()) _textures[it->second] = {texture, info}; // an address come back
    }
    return info;
}

RenderMaterialInfo CanvasBatcher::MaterialInfo(const Ref<engine::Material>& material) {
    const CanvasResources* res = CanvasResources::Get();
    if (!res || !material) return {};
    RenderMaterialInfo info = res->Material(*material, ShaderUsable);
    auto [it, added] = _materialIndex.try_emplace(material.get(), _materials.size());
    if (added) _materials.push_back({material, info});
    else if (_materials[it->second].Material.expired()) _materials[it->second] = {material, info};
    return info;
}

// Appends one item's triangles to the lists, command by command. A command that draws first calls
// `begin`, which lets it join the open batch or opens another, and then adds its vertices and
// indices. That order matters, as `tri` adds to the count of whichever batch is last.
void CanvasBatcher::BuildItem(const RenderCanvas& canvas, const RenderItem& item) {
    BatchKey key;
    key.CanvasModulate = canvas.Modulate;
    const int itemFilter = int(item.Filter);
    key.Filter = itemFilter;
    key.Item = item.Item;
    const CanvasResources* res = CanvasResources::Get();
    bool readsScreen = false;
    if (item.Material && res) {
        RenderMaterialInfo m = MaterialInfo(item.Material);
        key.Shader = m.Shader;
        key.Params = m.Params;
        key.Blend = m.Blend;
        key.Local = m.Local;
        readsScreen = m.ReadsScreen;
    }
    // What a command's texture holds; nothing without the scene to ask.
    auto textureInfo = [this](const CanvasCommand& c) { return TextureInfo(c.Texture); };
    // Vertices of a Local shader get only the command's own transform; the item's travels in the
    // key instead.
    if (key.Local) key.Model = item.Transform;
    if (item.HasClip) {
        key.Clip = true;
        // Rounded outwards to whole pixels, so none that the clip touches is lost: 10.4 to 20.2
        // becomes 10 to 21, a width of 11. An inverted rectangle gets size 0.
        int x0 = int(std::floor(item.ClipRect.Position.X)), y0 = int(std::floor(item.ClipRect.Position.Y));
        int x1 = int(std::ceil(item.ClipRect.End().X)), y1 = int(std::ceil(item.ClipRect.End().Y));
        key.ClipRect = Rect2i(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    }
    // A shader that reads the screen sees everything drawn before the item: its batches start afresh
    // after a copy of the target, and nothing after it joins them.
    bool copyPending = readsScreen;
    if (readsScreen) _hasLast = false;
    // Whether the open batch has this item's shader, blend, clip and canvas colour: then a command
    // joins it when its texture matches. The last command drawn always belongs to the open batch.
    bool sameState = _hasLast && Batches.back().Key.SameItemState(key);
    // Rectangles and glyphs wholly outside the view are left out; not for shaders that move vertices.
    const bool cull = !key.Local && _view.Size.X > 0 && _view.Size.Y > 0;

    for (const CanvasCommand& cmd : *item.Commands) {
        Transform2D m = key.Local ? cmd.Transform : item.Transform * cmd.Transform;
        auto begin = [&](BatchKey::Source source, const Texture2D* texture, int glyphPage, Vector2 texSize, int filter, bool repeat) {
            key.TextureSource = source;
            key.Texture = texture;
            key.GlyphPage = glyphPage;
            key.Filter = filter;
            key.Repeat = repeat;
            // Only the texture fields of the key change between commands, so once a batch of this
            // item is open, comparing those is enough.
            if (sameState && Batches.back().Key.SameTexture(key)) return;
            if (!_hasLast || !Batches.back().Key.SameMaterialAndTexture(key)) ++StateChanges;
            key.TexturePixelSize = {texSize.X > 0 ? 1.0f / texSize.X : 1.0f, texSize.Y > 0 ? 1.0f / texSize.Y : 1.0f};
            CanvasBatch& b = Batches.emplace_back();
            b.Key = key;
            b.First = uint32_t(Indices.size());
            b.CopyScreenBefore = copyPending;
            copyPending = false;
            sameState = true;
            _hasLast = true;
        };
        auto vtx = [&](Vector2 p, Vector2 uv, Color c) {
            Vector2 q = m.Xform(p);
            Vertices.push_back({q.X, q.Y, uv.X, uv.Y, c.R, c.G, c.B, c.A});
            return uint32_t(Vertices.size() - 1);
        };
        auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
            Indices.push_back(a);
            Indices.push_back(b);
            Indices.push_back(c);
            Batches.back().Count += 3;
        };
        auto quad = [&](Vector2 a, Vector2 b, Vector2 c, Vector2 d, Vector2 ua, Vector2 ub, Vector2 uc, Vector2 ud, Color col) {
            uint32_t i0 = vtx(a, ua, col), i1 = vtx(b, ub, col), i2 = vtx(c, uc, col), i3 = vtx(d, ud, col);
            tri(i0, i1, i2);
            tri(i0, i2, i3);
        };
        // UV runs 0..1 across a rectangle, as a shader on a ColorRect expects.
        auto rect = [&](Rect2 r, Color col) {
            Vector2 p0 = r.Position, p1 = r.End();
            quad(p0, {p1.X, p0.Y}, p1, {p0.X, p1.Y}, {0, 0}, {1, 0}, {1, 1}, {0, 1}, col);
        };
        // Line width in item units; zero or less is one target pixel whatever the scale.
        auto lineWidth = [&](float w) {
            if (w > 0) return w;
            // At scale 2 this gives 0.5 units, which is one pixel when drawn. For a Local shader
            // `m` lacks the item's scale, so it is multiplied in. The lower bound keeps a scale of
            // 0 from dividing by zero.
            float s = std::max(m.X.Length(), 0.0001f);
            if (key.Local) s = std::max(s * item.Transform.X.Length(), 0.0001f);
            return 1.0f / s;
        };
        auto segment = [&](Vector2 a, Vector2 b, float w, Color col) {
            Vector2 d = (b - a).Normalized();
            if (d == Vector2()) return;
            // Half the width goes to each side: from (0, 0) to (10, 0) with w = 2, n is (0, 1) and
            // the quad spans y from -1 to 1.
            Vector2 n = Vector2(-d.Y, d.X) * (w * 0.5f);
            quad(a + n, b + n, b - n, a - n, {}, {}, {}, {}, col);
        };
        auto white = [&] { begin(BatchKey::Source::White, nullptr, -1, {1, 1}, itemFilter, false); };
        // The canvas's own modulate isn't multiplied in here; it travels in the key.
        Color col = cmd.GetColor() * item.Modulate;

        switch (cmd.Type) {
        case CanvasCommandType::Rect: {
            white();
            if (cmd.Filled) {
                if (cull && Outside(m, cmd.Rect, _view)) break;
                rect(cmd.Rect, col);
            } else {
                float w = lineWidth(cmd.Width);
                Rect2 r = cmd.Rect;
                // The frame is centred on the rectangle's edge. The sides stop at the top and
                // bottom strips, so a translucent colour isn't laid twice at the corners: for a 10
                // by 10 rectangle at the origin and w = 2, the top covers y from -1 to 1, the
                // sides 1 to 9 and the bottom 9 to 11.
                float h = w * 0.5f;
                rect(Rect2(r.Position.X - h, r.Position.Y - h, r.Size.X + w, w), col);                 // top
                rect(Rect2(r.Position.X - h, r.End().Y - h, r.Size.X + w, w), col);                    // bottom
                rect(Rect2(r.Position.X - h, r.Position.Y + h, w, std::max(0.0f, r.Size.Y - w)), col); // left
                rect(Rect2(r.End().X - h, r.Position.Y + h, w, std::max(0.0f, r.Size.Y - w)), col);    // right
            }
            break;
        }
        case CanvasCommandType::Line:
            if (cmd.Points.size() < 2) break;
            white();
            segment(cmd.Points[0], cmd.Points[1], lineWidth(cmd.Width), col);
            break;
        case CanvasCommandType::Polyline: {
            if (cmd.Points.size() < 2) break;
            white();
            float w = lineWidth(cmd.Width);
            for (size_t i = 0; i + 1 < cmd.Points.size(); ++i) {
                Color c = cmd.Colors.size() == cmd.Points.size() ? cmd.Colors[i] * item.Modulate : col;
                segment(cmd.Points[i], cmd.Points[i + 1], w, c);
            }
            break;
        }
        case CanvasCommandType::Circle: {
            if (cmd.Radius <= 0 || cmd.Points.empty()) break;
            white();
            float scale = m.X.Length() * (key.Local ? item.Transform.X.Length() : 1.0f);
            // About one edge per pixel of the drawn radius: 10 gives 16, 50 gives 50 and 200 gives
            // 96. A zoom that changes n changes the vertex count too, so Patch then returns false.
            int n = std::clamp(int(cmd.Radius * scale), 16, 96);
            Vector2 c0 = cmd.Points[0];
            uint32_t center = vtx(c0, {}, col);
            uint32_t first = vtx(c0 + Vector2(cmd.Radius, 0), {}, col), prev = first;
            for (int i = 1; i < n; ++i) {
                float a = Mathf::Tau * float(i) / float(n);
                uint32_t cur = vtx(c0 + Vector2(std::cos(a), std::sin(a)) * cmd.Radius, {}, col);
                tri(center, prev, cur);
                prev = cur;
            }
            tri(center, prev, first);
            break;
        }
        case CanvasCommandType::Polygon: {
            size_t n = cmd.Points.size();
            if (n < 3) break;
            if (cmd.Texture) {
                RenderTextureInfo tex = textureInfo(cmd);
                if (!tex.Drawable) break;
                begin(BatchKey::Source::Texture, cmd.Texture.get(), -1, tex.Size, itemFilter, false);
            } else {
                white();
            }
            uint32_t base = uint32_t(Vertices.size());
            for (size_t i = 0; i < n; ++i) {
                Color c = cmd.Colors.size() == n ? cmd.Colors[i] * item.Modulate : col;
                Vector2 uv = i < cmd.Uvs.size() ? cmd.Uvs[i] : Vector2();
                vtx(cmd.Points[i], uv, c);
            }
            if (!cmd.Indices.empty()) {
                for (size_t i = 0; i + 2 < cmd.Indices.size(); i += 3) {
                    int a = cmd.Indices[i], b = cmd.Indices[i + 1], c = cmd.Indices[i + 2];
                    // Indices are relative to this polygon's own points. A triangle with one out
                    // of range is dropped, as it would reach another item's vertices or past the
                    // end of the list.
                    if (a < 0 || b < 0 || c < 0 || size_t(a) >= n || size_t(b) >= n || size_t(c) >= n) continue;
                    tri(base + uint32_t(a), base + uint32_t(b), base + uint32_t(c));
                }
            } else {
                // A fan from the first point, which suits convex shapes: 5 points give (0, 1, 2),
                // (0, 2, 3) and (0, 3, 4).
                for (size_t i = 1; i + 1 < n; ++i) tri(base, base + uint32_t(i), base + uint32_t(i + 1));
            }
            break;
        }
        case CanvasCommandType::TextureRect:
        case CanvasCommandType::TextureRectRegion: {
            RenderTextureInfo tex = textureInfo(cmd);
            if (!tex.Drawable) break;
            if (cull && Outside(m, cmd.Rect, _view)) break;
            Vector2 ts = tex.Size;
            Vector2 u0{0, 0}, u1{1, 1};
            bool repeat = false;
            if (cmd.Type == CanvasCommandType::TextureRect) {
                if (cmd.Tile) {
                    u1 = {cmd.Rect.Size.X / ts.X, cmd.Rect.Size.Y / ts.Y};
                    repeat = true;
                }
            } else {
                Rect2 s = cmd.SrcRect;
                Vector2 a = s.Position, b = s.End();
                // Half a texel inside the region, so filtering never reaches a neighbouring cell.
                if (cmd.ClipUv) {
                    // The sign makes the inset point inwards for a mirrored region too: 32 to 48
                    // becomes 32.5 to 47.5, and 48 to 32 becomes 47.5 to 32.5. A region one texel
                    // wide or less stays as it is, since the inset would leave nothing of it.
                    if (std::abs(b.X - a.X) > 1) { float sx = a.X < b.X ? 1.0f : -1.0f; a.X += 0.5f * sx; b.X -= 0.5f * sx; }
                    if (std::abs(b.Y - a.Y) > 1) { float sy = a.Y < b.Y ? 1.0f : -1.0f; a.Y += 0.5f * sy; b.Y -= 0.5f * sy; }
                }
                u0 = {a.X / ts.X, a.Y / ts.Y};
                u1 = {b.X / ts.X, b.Y / ts.Y};
            }
            begin(BatchKey::Source::Texture, cmd.Texture.get(), -1, ts, itemFilter, repeat);
            Vector2 p0 = cmd.Rect.Position, p1 = cmd.Rect.End();
            Vector2 ua = u0, ub{u1.X, u0.Y}, uc = u1, ud{u0.X, u1.Y};
            // Swaps the UVs of the top right and bottom left corners, so the texture's x axis runs
            // down the rectangle.
            if (cmd.Transpose) std::swap(ub, ud);
            quad(p0, {p1.X, p0.Y}, p1, {p0.X, p1.Y}, ua, ub, uc, ud, col);
            break;
        }
        case CanvasCommandType::String:
        case CanvasCommandType::StringOutline:
        case CanvasCommandType::Char:
        case CanvasCommandType::CharOutline: {
            if (!cmd.Font || cmd.Points.empty() || !res) break;
            bool outline = cmd.Type == CanvasCommandType::StringOutline || cmd.Type == CanvasCommandType::CharOutline;
            int outlineSize = outline ? std::max(cmd.OutlineSize, 1) : 0;
            bool isChar = cmd.Type == CanvasCommandType::Char || cmd.Type == CanvasCommandType::CharOutline;
            _quads.clear();
            res->LayoutString(*cmd.Font, cmd.Points[0], cmd.Text, isChar ? HorizontalAlignment::Left : HorizontalAlignment(cmd.Alignment),
                                   isChar ? -1.0f : cmd.TextWidth, cmd.FontSize, outlineSize, _quads);
            // Glyphs are drawn 1:1 from the atlas; mipmaps of an atlas page would mix glyphs.
            int filter = itemFilter == 3 ? 1 : itemFilter == 4 ? 2 : itemFilter;
            const float page = float(text::GlyphAtlas::PageSize);
            const float inv = 1.0f / page;
            for (const GlyphQuad& q : _quads) {
                if (q.Page < 0 || (cull && Outside(m, q.Dest, _view))) continue;
                // Called for each glyph, since a string's glyphs may lie on different atlas pages;
                // neighbours on the same page share a batch.
                begin(BatchKey::Source::GlyphPage, nullptr, q.Page, {page, page}, filter, false);
                Vector2 p0 = q.Dest.Position, p1 = q.Dest.End();
                Vector2 t0 = q.Source.Position * inv, t1 = q.Source.End() * inv;
                quad(p0, {p1.X, p0.Y}, p1, {p0.X, p1.Y}, t0, {t1.X, t0.Y}, t1, {t0.X, t1.Y}, col);
            }
            break;
        }
        }
    }
    // Nothing after a screen-reading item joins its batches.
    if (readsScreen) _hasLast = false;
}

} // namespace engine
