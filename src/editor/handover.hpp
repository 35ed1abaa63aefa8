#pragma once
// The play-start hand-over: when a level is played, every spawned game object gets the values its
// placed object carried in the editor, by the script its record names in `prepforplay`. A script
// takes the object, the placed object's values (key, number, in file order) and the record.
//
// Values go to the object's fields of the same name. A kind this build lacks plays as an inert
// `lvl_play_placeholder`, which keeps what it was handed under each name, so the hand-over is the
// same whether or not the kind exists yet.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "editor_catalogue/database.hpp"
#include "runtime/instance.hpp"

namespace vk {

using HandoverValues = std::vector<std::pair<std::string, double>>;
using PlayHandover =
    std::function<void(Game&, Instance& obj, const HandoverValues& values, leveleditor_database_element& r)>;

// The hand-over scripts by name. The editor registers its own; scripts of kinds that stand above
// the editor (the gun pickups) are added by the game's setup.
struct PlayHandovers {
    std::map<std::string, PlayHandover> scripts;
    std::vector<std::string> missing_logged;
};
PlayHandovers& play_handovers(Game& g);
// Runs the record's script on the object; a name without a script is logged once and hands nothing.
void run_prepforplay(Game& g, Instance& obj, const HandoverValues& values, leveleditor_database_element& r);

// The stand-in of a game object whose kind this build does not have: drawn faintly in its record's
// placed image, it does nothing and keeps what the hand-over gave it.
class lvl_play_placeholder : public Instance {
public:
    std::string record_id;
    std::map<std::string, double> handed;
    void draw() override;
};

// A handed-over value on the object: its field of that name ("visible": its visibility), or, on a
// placeholder, its store. A kind without the field logs once and keeps nothing.
void handover_set(Instance& obj, const std::string& key, double v);
// What the object holds under that name, or nothing.
std::optional<double> handover_get(const Instance& obj, const std::string& key);
// A value of the placed object's, or `fallback` when it has none of that key.
double handover_value(const HandoverValues& values, const std::string& key, double fallback = 0);
std::map<std::string, double> handover_map(const HandoverValues& values);

// The object's image for wall style t in the play room (one of the style's play images).
SpriteId wall_play_sprite(Game& g, const leveleditor_database_element& r, double t);

void register_handovers(Game& g);

}  // namespace vk
