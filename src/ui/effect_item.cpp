// EffectItem (see effect_item.h): its data, the pop of a caption or banner, the meld's glow and
// burst, the combo banner and the win celebration.
#include "ui/effect_item.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "bar/tile_bar.h"
#include "game/game_mgr.h"
#include "platform/core/app.h"
#include "platform/core/camera.h"
#include "platform/core/canvas_size.h"
#include "platform/widgets/widget.h"
#include "ui/localization_manager.h"

namespace {
// Setup registers the particle step under this name and the destructor removes it by the same
// name, so both must use this constant.
constexpr const char* kFrameHandler = "EffectParticles";
constexpr float kBarHalf = 90.0f;    // half the slot bar's band on the canvas

// Each key is optional: one that is absent leaves the value t already holds, which is how the
// defaults in PopTiming survive. Reading stops at the first bad field, with the reason in why and
// the earlier fields already written, so a caller must drop t on false, as Parse does.
bool ReadPop(const nlohmann::json& j, EffectItem::PopTiming& t, std::string& why) {
    if (!j.is_object()) {
        why = "must be an object";
        return false;
    }
    struct F {
        const char* key;
        float* out;
        float lo, hi;
    };
    // pop and fade start at 0.01 because each is the duration of a tween in Pop. hold may be 0,
    // and a negative rise makes the text sink while it fades.
    const F fields[] = {{"from", &t.from, 0, 1}, {"pop", &t.pop, 0.01f, 5}, {"hold", &t.hold, 0, 10},
                        {"fade", &t.fade, 0.01f, 5}, {"rise", &t.rise, -500, 500}};
    for (const F& f : fields) {
        if (!j.contains(f.key)) continue;
        const auto& v = j[f.key];
        // The type is tested first, so get is not reached for a string or null. The bounds are
        // included: 0 and 5 both pass where the range is 0 to 5.
        if (!v.is_number() || v.get<double>() < f.lo || v.get<double>() > f.hi) {
            why = std::string("field '") + f.key + "' must be a number from " + std::to_string(f.lo) + " to " +
                  std::to_string(f.hi);
            return false;
        }
        *f.out = v.get<float>();
    }
    return true;
}
}  // namespace

// All or nothing: d starts from the defaults in Data and is handed out only once every check has
// passed, so a caller never sees half-read data. The first problem ends the read, and error may be
// null when the reason is not wanted.
std::optional<EffectItem::Data> EffectItem::Parse(const std::string& text, std::string* error) {
    auto fail = [error](const std::string& why) -> std::optional<Data> {
        if (error) *error = "effects: " + why;
        return std::nullopt;
    };
    // With false as the third argument broken text gives a discarded value instead of an
    // exception; the next line turns that into an ordinary failure.
    const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("not a JSON object");
    Data d;
    std::string why;
    // Returns a pointer into j, valid while Parse runs, or null with the reason left in why for
    // the caller to pass to fail.
    auto section = [&](const char* name) -> const nlohmann::json* {
        if (!j.contains(name) || !j[name].is_object()) {
            why = std::string("missing section '") + name + "'";
            return nullptr;
        }
        return &j[name];
    };
    // ParseEmitter puts its own reason in why; the section and key are then put in front of it, so
    // the message reads like "meld.stars: ..." and leads straight to the entry.
    auto emitter = [&](const nlohmann::json& in, const char* path, const char* key, platform::Emitter& out) {
        if (!in.contains(key)) {
            why = std::string(path) + "." + key + ": missing";
            return false;
        }
        auto parsed = platform::ParseEmitter(in[key], &why);
        if (!parsed) {
            why = std::string(path) + "." + key + ": " + why;
            return false;
        }
        out = *parsed;
        return true;
    };
    // The one section that may be left out, since FlightLook has a default for every field.
    // caption, combo, meld and win must be present.
    if (j.contains("flight")) {
        const auto& f = j["flight"];
        struct F {
            const char* key;
            float* out;
            float lo, hi;
        };
        const F fields[] = {{"lift", &d.flight.lift, 0, 20}, {"squash", &d.flight.squash, 0, 0.6f},
                            {"squash_time", &d.flight.squashSeconds, 0, 2}};
        if (!f.is_object()) return fail("flight: must be an object");
        for (const F& x : fields) {
            if (!f.contains(x.key)) continue;
            if (!f[x.key].is_number() || f[x.key].get<double>() < x.lo || f[x.key].get<double>() > x.hi)
                return fail(std::string("flight.") + x.key + ": a number from " + std::to_string(x.lo) + " to " +
                            std::to_string(x.hi));
            *x.out = f[x.key].get<float>();
        }
    }
    const nlohmann::json* caption = section("caption");
    if (!caption) return fail(why);
    if (!ReadPop(*caption, d.caption, why)) return fail("caption: " + why);

    const nlohmann::json* combo = section("combo");
    if (!combo) return fail(why);
    if (!ReadPop(*combo, d.combo, why)) return fail("combo: " + why);
    if (combo->contains("scales")) {
        const auto& s = (*combo)["scales"];
        // Exactly four, because ComboBanner indexes the list with combo - 2: x2 reads entry 0 and
        // x5 reads entry 3.
        if (!s.is_array() || s.size() != 4) return fail("combo.scales: must list 4 scales (x2 .. x5)");
        for (size_t i = 0; i < 4; ++i) {
            if (!s[i].is_number() || s[i].get<double>() <= 0 || s[i].get<double>() > 5)
                return fail("combo.scales: each must be a number above 0, at most 5");
            d.comboScales[i] = s[i].get<float>();
        }
    }
    if (combo->contains("colors")) {
        const auto& c = (*combo)["colors"];
        if (!c.is_array() || c.size() != 4) return fail("combo.colors: must list 4 colours (x2 .. x5)");
        for (size_t i = 0; i < 4; ++i) {
            // An entry that is not a string becomes nullopt here, so one check below covers both a
            // wrong type and an unreadable colour.
            auto col = c[i].is_string() ? platform::ParseColor(c[i].get<std::string>()) : std::nullopt;
            if (!col) return fail("combo.colors: each must be \"#RRGGBB\" or \"#RRGGBBAA\"");
            d.comboColors[i] = *col;
        }
    }
    if (!emitter(*combo, "combo", "sparks", d.comboSparks)) return fail(why);

    const nlohmann::json* meld = section("meld");
    if (!meld) return fail(why);
    if (!emitter(*meld, "meld", "flash", d.meldFlash) || !emitter(*meld, "meld", "sparks", d.meldSparks) ||
        !emitter(*meld, "meld", "stars", d.meldStars) || !emitter(*meld, "meld", "slot_glow", d.slotGlow))
        return fail(why);

    const nlohmann::json* win = section("win");
    if (!win) return fail(why);
    nlohmann::json popFields = nlohmann::json::object();
    for (const char* k : {"from", "pop", "hold", "fade", "rise"})
        if (win->contains(k)) popFields[k] = (*win)[k];
    if (!ReadPop(popFields, d.win, why)) return fail("win: " + why);
    if (win->contains("rounds")) {
        const auto& r = (*win)["rounds"];
        // 0 is allowed: the loop in WinCelebration then does nothing and the win shows only its
        // title.
        if (!r.is_number_integer() || r.get<int>() < 0 || r.get<int>() > 10) return fail("win.rounds: a whole number 0 .. 10");
        d.winRounds = r.get<int>();
    }
    if (win->contains("interval")) {
        const auto& r = (*win)["interval"];
        if (!r.is_number() || r.get<double>() < 0 || r.get<double>() > 5) return fail("win.interval: a number 0 .. 5");
        d.winInterval = r.get<float>();
    }
    if (win->contains("burst_points")) {
        const auto& pts = (*win)["burst_points"];
        // An empty list is refused because WinCelebration takes the round number modulo its size,
        // and a modulo by zero is undefined.
        if (!pts.is_array() || pts.empty()) return fail("win.burst_points: a non-empty list of [x, y] shares");
        // Drops the default point first, so the listed points replace it instead of following it.
        d.winPoints.clear();
        for (const auto& p : pts) {
            if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
                return fail("win.burst_points: each must be [x, y], shares of the canvas");
            d.winPoints.emplace_back(p[0].get<float>(), p[1].get<float>());
        }
    }
    if (!emitter(*win, "win", "confetti", d.winConfetti) || !emitter(*win, "win", "stars", d.winStars)) return fail(why);
    // Each round's confetti and stars must fit the pool beside a meld's burst.
    const int perRound = d.winConfetti.count + d.winStars.count;
    // Counts the worst case: all rounds alive at once although winInterval spaces them out, plus
    // one meld with eight glowing slots. With 80 particles a round, 3 rounds and a burst of 60,
    // that asks for 80 * 3 + 60 = 300.
    const int meldBurst = d.meldFlash.count + d.meldSparks.count + d.meldStars.count + 8 * d.slotGlow.count;
    if (perRound * d.winRounds + meldBurst > platform::ParticleWidget::kDefaultCapacity)
        return fail("win: " + std::to_string(d.winRounds) + " rounds of " + std::to_string(perRound) +
                    " particles and a meld's burst exceed the " +
                    std::to_string(platform::ParticleWidget::kDefaultCapacity) + " particles of the pool");
    return d;
}

EffectItem::EffectItem() = default;

// The frame handler and the waits capture this, so they must go before the object does. The App
// given to Setup therefore has to outlive this object; without one nothing was registered.
EffectItem::~EffectItem() {
    if (!app_) return;
    app_->RemoveFrameHandler(kFrameHandler);
    app_->tweens.Kill(this);
    // Pop makes the widget the owner of its tweens, so killing those owned by this does not reach
    // them.
    for (platform::Widget* w : {banner_, static_cast<platform::Widget*>(winTitle_)})
        if (w) app_->tweens.Kill(w);
}

// Problems are gathered one per line instead of stopping at the first, and whatever was found
// still works: the other methods check their widgets for null, and unreadable or broken data
// leaves the defaults in data_.
std::string EffectItem::Setup(platform::App* app, platform::Widget& root, const std::optional<std::string>& dataText) {
    app_ = app;
    std::string error;
    if (!dataText) {
        error = "effects: the effect data (effects.json) cannot be read";
    } else if (auto d = Parse(*dataText, &error)) {
        data_ = *d;
    }
    auto missing = [&error](const char* path) {
        if (!error.empty()) error += "\n";
        error += std::string("effects: missing widget ") + path;
    };
    if (platform::Widget* w = root.Find("Game/Fx/Particles")) particles_ = w->As<platform::ParticleWidget>();
    if (!particles_) missing("Game/Fx/Particles (particles)");
    meter_ = root.Find("Game/Hud/Batter");
    if (!meter_) missing("Game/Hud/Batter (the combo meter)");
    banner_ = root.Find("Game/Fx/Combo");
    if (banner_) {
        if (platform::Widget* t = banner_->Find("Label")) bannerText_ = t->As<platform::TextWidget>();
        // The ribbon is optional: its absence is not reported, and ComboBanner then just skips the
        // tint.
        bannerRibbon_ = banner_->Find("Ribbon");
    }
    if (!banner_ || !bannerText_) missing("Game/Fx/Combo with a text Label");
    if (platform::Widget* w = root.Find("Game/Fx/WinTitle")) winTitle_ = w->As<platform::TextWidget>();
    if (!winTitle_) missing("Game/Fx/WinTitle (text)");
    if (banner_) banner_->SetActive(false);
    if (winTitle_) winTitle_->SetActive(false);
    if (app_) {
        // Real time: a burst plays out whatever the game's time scale.
        app_->AddFrameHandler(kFrameHandler, [this] {
            if (particles_) particles_->Advance(float(app_->clock.DeltaReal()));
        });
    }
    return error;
}

// Falls back to 1080 x 1920 without the particle widget, so the band and the title can still be
// placed.
glm::vec2 EffectItem::CanvasSize() const {
    return particles_ ? particles_->CanvasSize() : glm::vec2(1080.0f, 1920.0f);
}

// Gives nothing when there is no game, no camera or the point lies behind the camera. Callers then
// skip the effect or keep their fallback position.
std::optional<glm::vec2> EffectItem::OnCanvas(glm::vec3 world) const {
    const platform::Camera* cam = GameMgr::Instance ? GameMgr::Instance->view : nullptr;
    if (!cam) return std::nullopt;
    const platform::ScreenPoint sp = cam->WorldToScreen(world);
    if (!sp.inFront) return std::nullopt;
    return sp.canvas;
}

// Starts from fixed shares of the height, 384 and 1478.4 on a 1920 canvas, and replaces each edge
// by the measured one when the meter or the bar can be located.
glm::vec2 EffectItem::PlayBand() const {
    const glm::vec2 size = CanvasSize();
    glm::vec2 band{size.y * 0.2f, size.y * 0.77f};
    if (meter_) band.x = meter_->CanvasRect().Bottom();
    if (TileBar::Instance)
        if (auto bar = OnCanvas(TileBar::Instance->Get_CenterPosition())) band.y = bar->y - kBarHalf;
    // Keeps the band at least 100 pixels tall, so bottom stays below top: a meter ending at 900
    // with a bar edge at 950 gives 900 to 1000.
    band.y = std::max(band.y, band.x + 100.0f);
    return band;
}

// Moves by the difference from the present centre, so the widget's pivot and anchors need not be
// known. position is in the parent's units, hence the division: 50 canvas pixels under a parent
// scaled by 2 is a move of 25. The floor prevents a division by zero.
void EffectItem::CentreOn(platform::Widget* w, glm::vec2 canvasPoint) {
    if (!w) return;
    const glm::vec2 s = w->Parent() ? w->Parent()->CanvasScale() : glm::vec2(1.0f);
    w->position += (canvasPoint - w->CanvasRect().Center()) / glm::max(s, glm::vec2(1e-6f));
}

void EffectItem::Emit(const platform::Emitter& emitter, glm::vec2 at) {
    if (particles_) particles_->Emit(emitter, at, rng_);
}

// Starts two tweens together, the second delayed until pop and hold are over. With the default
// timing the text grows until 0.3 s, fades from 0.8 s and is hidden at 1.15 s. The position at the
// call counts as home, so callers place the widget first.
void EffectItem::Pop(platform::Widget* w, const PopTiming& t, float scale, bool unscaled) {
    if (!w || !app_) return;
    app_->tweens.Kill(w, true);  // a pop still under way ends first, back in its place
    // Must be read after the kill: a position caught in mid-drift would become the new home, and
    // the widget would creep with every interrupted pop.
    const glm::vec2 home = w->position;
    w->alpha = 1.0f;
    w->scale = glm::vec2(t.from * scale);
    w->SetActive(true);
    // scale multiplies both ends, so a bigger banner also starts bigger: from 0.35 at scale 1.56
    // it grows from about 0.55 to 1.56.
    app_->tweens.Value(t.from * scale, scale, t.pop, [w](float s) { w->scale = glm::vec2(s); })
        .Easing(platform::Ease::OutBack)
        .Unscaled(unscaled)
        .Owner(w);
    const float rise = t.rise;
    app_->tweens.Value(0.0f, 1.0f, t.fade, [w, home, rise](float k) {
            w->alpha = 1.0f - k;
            w->position = home - glm::vec2(0.0f, rise * k);
        })
        .Delay(t.pop + t.hold)
        .Easing(platform::Ease::InQuad)
        .Unscaled(unscaled)
        .Owner(w)
        .OnComplete([w, home] {
            // Puts alpha and position back as well as hiding, because the next placement is
            // measured from where the widget stands.
            w->SetActive(false);
            w->alpha = 1.0f;
            w->position = home;
        });
}

void EffectItem::PlayCaption(platform::Widget* fx) {
    if (!fx || !app_) return;
    app_->tweens.Kill(fx, true);  // back in its place before it moves
    // Over the middle of the slots in use, clear of the buttons that sell the others.
    if (const TileBar* bar = TileBar::Instance) {
        glm::vec3 middle = bar->Get_CenterPosition();
        const int used = std::min(bar->Capacity(), int(bar->tile_Slots.size()));
        // Halfway between the first and the last usable slot: x of -3 and 2 gives -0.5. With no
        // usable slot the bar's own centre stays, and used - 1 never wraps round as an index.
        if (used > 0) middle = glm::vec3((bar->tile_Slots.front().x + bar->tile_Slots[size_t(used - 1)].x) * 0.5f, middle.y, middle.z);
        if (auto at = OnCanvas(middle)) CentreOn(fx, *at);
    }
    Pop(fx, data_.caption, 1.0f, false);
}

void EffectItem::MeldLeaves(const std::vector<glm::vec3>& freedSlots, glm::vec3 gather, float flightSeconds) {
    for (const glm::vec3& s : freedSlots)
        if (auto at = OnCanvas(s)) Emit(data_.slotGlow, *at);
    if (!app_) return;
    // Game time, as the tiles' own flight: the burst meets them where they vanish.
    app_->tweens.Wait(flightSeconds).Owner(this).OnComplete([this, gather] {
        // Projected when the burst fires, not when the meld leaves, so it fits the camera as it is
        // at that moment.
        auto at = OnCanvas(gather);
        if (!at) return;
        Emit(data_.meldFlash, *at);
        Emit(data_.meldSparks, *at);
        Emit(data_.meldStars, *at);
    });
}

void EffectItem::ComboBanner(int combo) {
    if (combo < 2 || !banner_ || !bannerText_) return;
    // Combos above 5 share the last look: 2 gives 0, 5 gives 3 and 7 also gives 3.
    const size_t i = size_t(std::min(combo, 5) - 2);
    SetKeyText(bannerText_, "fx_combo", {std::to_string(combo)});
    bannerText_->color = data_.comboColors[i];
    if (auto* ribbon = bannerRibbon_ ? bannerRibbon_->As<platform::ImageWidget>() : nullptr) {
        // The ribbon is a dark shade of the text's colour at a fixed opacity, so the caption
        // stands out on it; the colour's own alpha is not used.
        const glm::vec4 c = data_.comboColors[i];
        ribbon->color = glm::vec4(glm::vec3(c) * 0.35f, 0.82f);
    }
    // Ends a running pop before the banner is measured below; a bottom edge read in mid-drift
    // would put it at the wrong height.
    if (app_) app_->tweens.Kill(banner_, true);
    // Its pivot is its bottom edge, level with the meter's: it grows upwards over the meter it
    // answers and the HUD, never over the table under them.
    if (meter_) {
        const platform::Widget* line = meter_->Find("Back");
        const glm::vec2 s = banner_->Parent() ? banner_->Parent()->CanvasScale() : glm::vec2(1.0f);
        const float bottom = banner_->CanvasRect().Bottom();
        banner_->position.y += ((line ? line : meter_)->CanvasRect().Bottom() - bottom) / std::max(s.y, 1e-6f);
    }
    Pop(banner_, data_.combo, data_.comboScales[i], false);
    // A copy, so the larger count does not pile up in data_: x2 throws the listed number of sparks
    // and x5 four times as many.
    platform::Emitter sparks = data_.comboSparks;
    sparks.count = data_.comboSparks.count * (combo - 1);
    // From the meter's line, where the banner stands.
    const platform::Rect r = banner_->CanvasRect();
    Emit(sparks, {r.Center().x, r.Bottom()});
}

void EffectItem::WinCelebration(const std::string& titleKey, float waitSeconds) {
    if (!app_) return;
    // Measured once and captured by value, so the title and every round share the same band even
    // if the layout changes meanwhile.
    const glm::vec2 band = PlayBand();
    if (winTitle_) {
        app_->tweens.Kill(winTitle_, true);
        SetKeyText(winTitle_, titleKey);
        CentreOn(winTitle_, {CanvasSize().x * 0.5f, (band.x + band.y) * 0.5f});
        // A copy again, since the hold is shortened for this win only. With a wait of 2 s, a pop
        // of 0.3 and a fade of 0.35, the hold is at most 1.35 s; it never goes below 0.
        PopTiming t = data_.win;
        // Gone before the result opens, whatever the data says.
        t.hold = std::max(0.0f, std::min(t.hold, waitSeconds - t.pop - t.fade));
        Pop(winTitle_, t, 1.0f, true);
    }
    const glm::vec2 size = CanvasSize();
    // Each round waits its own multiple of the interval in real time: 0, 0.4 and 0.8 s by default.
    // The waits belong to this, so Clear can cancel rounds still to come.
    for (int r = 0; r < data_.winRounds; ++r) {
        app_->tweens.Wait(data_.winInterval * float(r)).Unscaled().Owner(this).OnComplete([this, r, size, band] {
            // The confetti rains from the table's top edge and has faded by the bar.
            platform::Emitter confetti = data_.winConfetti;
            confetti.area.x = std::max(confetti.area.x, std::min(size.x, platform::kCanvasWidth));  // the table's width
            // Half the area's height below the band's top, so that the area's upper edge meets it.
            Emit(confetti, {size.x * 0.5f, band.x + confetti.area.y * 0.5f});
            // Rounds walk through the points and start over: with two points, round 2 uses point 0
            // again.
            const glm::vec2 p = data_.winPoints[size_t(r) % data_.winPoints.size()];
            // x is a share of the whole canvas width, y a share of the band: 0.36 in a band from
            // 400 to 1400 lands at 760.
            Emit(data_.winStars, {p.x * size.x, band.x + p.y * (band.y - band.x)});
        });
    }
}

void EffectItem::Clear() {
    if (particles_) particles_->Clear();
    if (!app_) return;
    // Meld bursts and win rounds still waiting belong to this; one left running would emit into
    // the pool just emptied.
    app_->tweens.Kill(this);
    for (platform::Widget* w : {banner_, static_cast<platform::Widget*>(winTitle_)}) {
        if (!w) continue;
        app_->tweens.Kill(w, true);  // each ends where its completion leaves it: hidden, in place
        // Also hides a widget that had no pop running and so no completion to hide it.
        w->SetActive(false);
    }
}
