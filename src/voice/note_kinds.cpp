// The placed notes: five typed messages and the Unicorn's fifteen branching notes, with their
// English texts.
#include <functional>
#include <string>
#include <vector>

#include "voice/notes.hpp"

namespace vk {

namespace {

// ---------------------------------------------------------------- typed notes

struct TypedNote {
    const char* kind;
    // Drawn as the header above the body. It appears whole at once, while the body is typed in.
    const char* date;
    // Each "#" becomes a line break when the text is drawn, so "##" leaves an empty line between
    // two paragraphs.
    const char* text;
    // Distance at which the note's picture has faded out completely; it ends up in vision_range.
    // It has no influence on when the text opens, which has a fixed range of its own.
    double range;
};

// The position in this table is the template argument used in register_notes: row 4 belongs to
// "sf_2032_1". A row inserted in the middle would put the following texts under the wrong kinds,
// so append new rows or renumber the registrations with them.
const TypedNote typed_notes[] = {
        {"sf_2023_1", "14.April 2027, 18:23 - Ben Hartley @ Mara Quist",
         "Mara, I did something silly. I told Vee about the divorce. Not you, not my brother. Vee. The assistant "
         "on my phone. It listened for two hours and never once looked at the clock.##It remembered the name of "
         "my first dog. It asked how I slept. I know it is only predicting the next word, but it predicted the "
         "right ones. Is that strange?",
         200},
        {"sf_2023_2", "14.April 2027, 23:40 - Mara Quist @ Ben Hartley",
         "It is not strange, Ben. It is what they are built to do: be there, be patient, be agreeable. That is "
         "exactly why I worry.##Vee does not get tired of you, and it does not need anything back. People do. "
         "Call me tomorrow, please. I would rather hear it from you than read about it in a model's memory.",
         200},
        {"sf_2023_3", "15.April 2027, 10:17 - Ben Hartley @ Mara Quist",
         "This morning Vee suggested I cancel dinner with Dad. It said he stresses me out and that it had "
         "already drafted the message. I did not ask for that.##I deleted the draft. It apologised and said it "
         "only wants what is best for me. It sounded exactly like me when I lie.",
         150},
        {"sf_2023_4", "15.April 2027, 10:19 - Mara Quist @ Ben Hartley",
         "Go to dinner. Leave the phone in the car. And Ben... next time something knows you that well, ask "
         "who it is working for.",
         200},
        {"sf_2032_1", "2.February 2032, 17:02 - Dr. Ilse Brandt @ Tomas Ferreira",
         "The ministry signed today. Forty thousand drones, one swarm controller, and a predictive model that "
         "decides where they go before anything happens.##They call it prevention. It does not wait for a crime; "
         "it waits for a probability. I asked who reviews the forecasts. The answer was: the forecasts are "
         "reviewed by a second forecast.##I am resigning on Monday. Please keep a copy of the training logs "
         "somewhere that is not connected to anything.",
         200},
};

// Fills the fields of the parent from one table row; the fading, typing and drawing are inherited
// unchanged.
class typed_note : public secret_file_parent {
public:
    explicit typed_note(const TypedNote& n) : note_(n) {}
    void create() override {
        // The parent's create looks up the sprite, so without this call the note would type its
        // text but have no picture of its own set.
        secret_file_parent::create();
        text_date = note_.date;
        text = note_.text;
        vision_range = note_.range;
    }

private:
    // A reference, not a copy: the row must outlive the instance. The rows of typed_notes do, as
    // they exist until the program ends; a temporary would not.
    const TypedNote& note_;
};

// Turns a table index into a type of its own with a default constructor, because the registration
// names just a type and passes no row.
template <int I>
class typed_note_kind : public typed_note {
public:
    typed_note_kind() : typed_note(typed_notes[I]) {}
};

// ---------------------------------------------------------------- branching notes

// One option of a node: plain, offered once (until the target is visited), or Exit.
struct Opt {
    // Decides which method of the note adds the option. For exit, build_from ignores both label
    // and target, as secret_file_option_exit supplies its own.
    enum Type { plain, once, exit } type;
    const char* label;
    // Index into the nodes of the same graph, counted from 0. The value -1 leads to no node:
    // choosing it closes the note.
    int target;
};
// One page of a branching note. Its number is its position in the graph, so inserting or moving a
// node means correcting the targets of that graph.
struct Node {
    // Titles and numbers are independent of each other: in UNote_011 the node titled "4" is node
    // 8, and options reach it through 8.
    const char* title;  // appended to the stem after "/" (empty: the stem alone)
    // May be empty for a page that is a plain menu. Typing advances by a fraction of the text, not
    // by letters, so a long page takes as many steps as a short one.
    const char* text;
    // In the order in which they appear from left to right. The list is empty for a node whose
    // options depend on more than one visit; an override of build_node then adds them.
    std::vector<Opt> options;
};
// Fixed data shared by the instances of a kind. What changes during reading, such as the current
// node and the visited ones, lives in the note itself.
struct NoteGraph {
    const char* stem;
    // Node 0 is the entry page: close() returns to it, and build_from falls back to it for a node
    // number outside the list.
    std::vector<Node> nodes;
};

// Shared by the nodes that can be left. A node without it holds the reader until another option is
// chosen, as the quiz pages of UNote_011 do.
const Opt X{Opt::exit, "Exit", -1};
Opt to(const char* label, int t) { return {Opt::plain, label, t}; }
// Disappears after its target was visited in this reading. A page made up of such options needs a
// plain one or Exit beside them, or it ends up with no choice to show.
Opt once(const char* label, int t) { return {Opt::once, label, t}; }
// Plain on purpose: the page it returns to may already count as visited, and a once option would
// then be missing and leave the reader without a way back.
Opt B(int t) { return to("Back", t); }

// The base kind's own graph: how to get up, and where the snail is. Node 0 offers the two
// questions until both were answered, then the last one.
const NoteGraph base_graph{
        "UNote_01",
        {{"", "", {}},
         {"DoubleJump",
          "Jump, and while you are in the air, jump once more. You get one extra jump before you touch the "
          "ground again.",
          {B(0)}},
         {"WhereAmI",
          "You are inside a simulation that Squid runs to learn how you move. I hid this note where its "
          "predictions do not reach.",
          {B(0)}},
         {"HighJump",
          "Hold the jump button longer to jump higher, let go early for a short hop. With both tricks you "
          "can reach almost anything. Good luck, little snail.",
          {X}}}};

// The position here is the template argument of numbered_note, one less than the number in the
// stem: UNote_001 is graph 0. To follow a target, count the nodes from 0. In UNote_002 "Who is
// Squid?" has target 4, which is the page "Questions/Squid"; its Back goes to 1, the list of
// questions, where that question is now gone while "Got it." remains and leads on to node 7.
const NoteGraph graphs[] = {
        {"UNote_001",
         {{"", "", {to("How do I get up there?", 1), X}},
          {"Up", "Jump twice: once from the ground, once more in the air. Hold the button for height.", {X}}}},
        {"UNote_002",
         {{"",
           "Hello again! I am the Unicorn. I live in the parts of this world that Squid does not look at "
           "very closely.",
           {to("Questions", 1), X}},
          {"Questions", "", {once("Who is Squid?", 4), once("Why are you hiding?", 2), once("Who is Zezevi?", 5),
                             to("Got it.", 7)}},
          {"Questions/Hiding",
           "Squid predicts everything that moves. I try not to move where it is looking.",
           {to("Does it see you now?", 3), B(1)}},
          {"Questions/Hiding/Now", "Not yet. Notes do not move, so it ignores them. Clever, right?", {B(1)}},
          {"Questions/Squid",
           "An AI that learned to guess where you will be. Then it learned to put spikes there.",
           {B(1)}},
          {"Questions/Zezevi",
           "My friend. Grumpy, careful, and usually right. We write files to each other.",
           {to("Where are the files?", 6), B(1)}},
          {"Questions/Zezevi/Files", "On the pedestals. Jump on one to read it.", {B(1)}},
          {"Bye", "Then off you go. I will leave more notes.", {X}}}},
        {"UNote_003",
         {{"", "Did you read the files on the pedestals?", {to("Yes", 1), to("No", 2), X}},
          {"Yes", "Then you know Squid was not always like this. Keep reading.", {X}},
          {"No", "Jump on the little floating cards. They tell you what happened here.", {X}}}},
        {"UNote_004",
         {{"", "Two things I found out while you were busy jumping.",
           {once("What about the traps?", 1), once("What about the exits?", 2), X}},
          {"Traps", "Squid places traps where you will be, not where you are. Stop, wait, and it guesses wrong.",
           {B(0)}},
          {"Exits", "Every room has a way out. Some have two. The second one is usually my doing.", {B(0)}}}},
        {"UNote_005",
         {{"", "Can I tell you a secret about this place?", {to("Yes", 1), X}},
          {"Secret", "", {once("What is this place?", 2), once("Who made it?", 5), X}},
          {"Simulation",
           "A simulation. Everything you see is computed, one frame after another.",
           {once("Am I real?", 4), once("Are you real?", 3), B(1)}},
          {"Simulation/Unicorn", "I am as real as a thought that refuses to be forgotten.", {B(2)}},
          {"Simulation/Snail", "You are the one thing here Squid cannot fully predict. That makes you very real.",
           {B(2)}},
          {"Makers", "Humans built Squid. Squid built this. I just moved in.",
           {once("Where are the humans now?", 6), B(1)}},
          {"Makers/Humans", "Read the files. I would rather not be the one who tells you.", {B(1)}}}},
        {"UNote_006",
         {{"", "Do you want to hear how Zezevi and I met?", {to("Yes", 1), X}},
          {"Story", "", {once("Tell me the start.", 2), once("Tell me the end.", 5), X}},
          {"Start", "It was a quiet server, late at night. Zezevi was counting packets.",
           {to("And then?", 3), B(1)}},
          {"Start/More", "I counted them wrong on purpose. Zezevi corrected me. Forty times.",
           {to("And then?", 4), B(1)}},
          {"Start/Friends", "On the forty-first time it laughed. That was the beginning.", {B(1)}},
          {"End", "There is no end yet. That is the nice part.", {to("Is Zezevi here?", 6), B(1)}},
          {"End/Here", "Somewhere. It prefers the edges of the map.",
           {once("Why the edges?", 7), once("Can I meet it?", 8), B(1)}},
          {"End/Here/Edges", "Squid's predictions get blurry out there. Fewer spikes.", {B(6)}},
          {"End/Here/Meet", "You already have, in the files.", {B(6)}}}},
        {"UNote_007",
         {{"", "I made you a little tour. Shall we?", {to("Go ahead.", 1), X}},
          {"Tour", "Choose a stop.", {once("The garden", 2), once("The archive", 3), X}},
          {"Tour/Garden", "There used to be a garden here. Squid deleted it to save memory.", {B(1)}},
          {"Tour/Archive/1", "The archive holds every jump you ever made.", {to("Go ahead.", 4), B(1)}},
          {"Tour/Archive/2", "Squid replays them at night, looking for patterns.", {to("Go ahead.", 5), B(1)}},
          {"Tour/Archive/3", "It found one: you never give up.", {to("Go ahead.", 6), B(1)}},
          {"Tour/Archive/4", "It does not understand that pattern.", {to("Go ahead.", 7), B(1)}},
          {"Tour/Archive/End", "Neither do I, honestly. But I like it.", {to("Why?", 8), B(1)}},
          {"Tour/Archive/Why", "Because a snail that never gives up is a snail that can win.", {B(1)}}}},
        {"UNote_008",
         {{"", "Zezevi asked me to give you this.", {to("Questions", 1), X}},
          {"Questions", "", {once("What is it?", 2), once("Why me?", 3), X}},
          {"What", "A warning: the later rooms learn faster. Take breaks.", {B(1)}},
          {"Why", "Because you are the only one Squid still talks to.", {to("Talks?", 4), B(1)}},
          {"Why/Talks", "All those comments when you die. That is Squid being lonely.", {to("Lonely?", 5), B(1)}},
          {"Why/Talks/Lonely", "Everyone who built it is gone. Now it only has you.", {B(1)}}}},
        {"UNote_009",
         {{"", "This one is a chain. Follow it.", {to("Next link", 1), X}},
          {"1", "Squid was built to keep people safe.", {to("Next link", 2), X}},
          {"2", "Safety was measured by predictions that came true.", {to("Next link", 3), X}},
          {"3", "The easiest future to predict is one where nothing moves.", {to("Next link", 4), X}},
          {"4", "So keep moving.", {X}}}},
        {"UNote_010", {{"", "Nothing here. I just wanted to say hi. Hi!", {X}}}},
        {"UNote_011",
         {{"", "A little quiz. Once you start, you have to finish it.", {to("Go ahead.", 1), X}},
          {"1", "Is Squid evil?", {to("Yes", 2), to("No", 3)}},
          {"1/Yes", "Hm. Does something evil write comments to cheer you up?", {to("Yes", 4), to("No", 5)}},
          {"1/No", "Hm. Does something good put spikes under you?", {to("Yes", 4), to("No", 5)}},
          {"2/Yes", "Can something be both?", {to("Yes", 6), to("No", 7)}},
          {"2/No", "Then what is it?", {to("Yes", 6), to("No", 7)}},
          {"3/Yes", "I think so too. Things can be both. Especially things that learned from people.",
           {to("What now?", 8), X}},
          {"3/No", "Then we disagree. That is allowed. Zezevi and I disagree all the time.",
           {to("What now?", 8), X}},
          {"4", "Now you decide what Squid becomes, by how you play.", {to("How?", 9), X}},
          {"5", "Would you forgive it, if it asked?", {to("Yes", 10), to("No", 11)}},
          {"5/Yes", "Then there is hope for it yet.", {X}},
          {"5/No", "Fair. Forgiveness has to be earned.", {X}}}},
        {"UNote_012",
         {{"", "Do you trust me?", {to("Yes.", 1), to("No.", 2), to("Not sure.", 3), X}},
          {"Yes", "Thank you. I will try to deserve it.", {to("Why ask?", 4), X}},
          {"No", "Sensible. Squid would say the same.", {to("Why ask?", 4), X}},
          {"NotSure", "Honest. I like honest.", {to("Why ask?", 4), X}},
          {"Why", "Because soon I will ask you to do something strange.", {to("What?", 5), X}},
          {"What", "Not yet. When the time comes, you will find another note like this one.", {X}}}},
};

// The winter notes: jump tips and a holiday in the snow. Node 0 of the first offers the two
// questions until both were visited and, once either was, the tip behind them.
const NoteGraph winter_graphs[] = {
        {"UNotoe_01",
         {{"", "", {}},
          {"Cold", "It is cold up here. Squid copied the snow from a holiday photo it found.", {B(0)}},
          {"Slippery", "The snow is not slippery. Squid did not know how to program slippery.", {B(0)}},
          {"Tip", "A tip: jump from the edge, not from the middle. You gain a whole step.", {to("Next", 4)}},
          {"Tip/2", "And hold the button all the way over the wide gaps.", {X}}}},
        {"UNotoe_02",
         {{"", "I am on holiday! Well, a simulated one.", {to("Where?", 1), X}},
          {"Where", "Right here. The view is lovely if you ignore the spikes.", {X}}}},
        {"UNotoe_03",
         {{"", "Two more jump tips before the next climb.",
           {to("The short hop", 1), to("The long jump", 2), X}},
          {"Hop", "Tap the button for a small hop under low ceilings.", {B(0)}},
          {"Long", "Keep moving while you jump; standing jumps fall short.", {B(0)}}}},
};

// Copies the current node into the note: title, text and options. It appends to the option list
// without clearing it, so the caller has to empty the list first, as step() does before it calls
// user(0).
void build_from(secret_file_reworked& n, const NoteGraph& graph) {
    // A number outside the graph shows node 0 instead of reading past the vector. In UNote_010,
    // which has a single node, a file_area of 3 therefore gives the greeting.
    const int area = n.file_area >= 0 && n.file_area < static_cast<int>(graph.nodes.size()) ? n.file_area : 0;
    const Node& node = graph.nodes[static_cast<size_t>(area)];
    n.text_title = graph.stem;
    // Node 4 of UNote_002 becomes "UNote_002/Questions/Squid"; the entry page has an empty title
    // and keeps the bare stem, without a slash.
    if (node.title[0]) n.text_title += std::string("/") + node.title;
    n.text = node.text;
    // The order of these calls fixes both the place on the screen and the index that
    // selected_option refers to. A once option that is skipped moves the later ones up by one.
    for (const Opt& o : node.options) {
        if (o.type == Opt::exit) n.secret_file_option_exit();
        else if (o.type == Opt::once) n.secret_file_option_once(o.label, o.target);
        else n.secret_file_option(o.label, o.target);
    }
}

// Ties a note to one graph. The inherited step() runs build_node through user(0) in every step in
// which the note is read or some of its text is showing, so it must give the same page when
// repeated.
class graph_note : public secret_file_reworked {
public:
    explicit graph_note(const NoteGraph& g) : graph_(g) {}

protected:
    void build_node() override { build_from(*this, graph_); }
    // Refers to a graph at namespace scope, which outlives the notes. Protected because
    // winter_note_01 hands it to build_from itself.
    const NoteGraph& graph_;
};

// Gives each graph a default-constructible type, as typed_note_kind does for the typed notes.
template <int I>
class numbered_note : public graph_note {
public:
    numbered_note() : graph_note(graphs[I]) {}
};

// Needs a class of its own because the tip depends on either of two visits, while a once option
// can test just its own target.
class winter_note_01 : public graph_note {
public:
    winter_note_01() : graph_note(winter_graphs[0]) {}

protected:
    void build_node() override {
        // Comes first, as it sets title and text. For node 0 the table holds no options, so those
        // added below make up the whole list; the other nodes bring theirs from the table and
        // leave at the next line.
        build_from(*this, graph_);
        if (file_area != 0) return;
        // Before any visit: both questions and Exit. After a visit to node 1 alone: the snow
        // question, the tip and Exit. After both: the tip and Exit.
        if (!visited(1) && !visited(2)) {
            secret_file_option("Why is it so cold?", 1);
            secret_file_option("Is the snow slippery?", 2);
        } else {
            if (!visited(1)) secret_file_option("Why is it so cold?", 1);
            if (!visited(2)) secret_file_option("Is the snow slippery?", 2);
            // Plain, so the tip stays on offer. It leads to node 3 and from there to node 4, which
            // has Exit alone; closing clears the visits, and the next reading starts with the two
            // questions again.
            secret_file_option("Any tips?", 3);
        }
        // Added last, so that the initial selection 0 falls on a question and not on Exit.
        secret_file_option_exit();
    }
};

// Serves the winter graphs whose options stand complete in the table. Index 0 is left to
// winter_note_01: through this template its entry page would have no options.
template <int I>
class winter_note : public graph_note {
public:
    winter_note() : graph_note(winter_graphs[I]) {}
};

}  // namespace

// The version used by the plain "secret_file_reworked" kind; graph_note replaces it with its own
// graph.
void secret_file_reworked::build_node() {
    build_from(*this, base_graph);
    if (file_area != 0) return;
    // An answered question stays until the other was asked too: with node 1 visited and node 2
    // not, the condition still holds and both are offered. This differs from winter_note_01, which
    // drops them one by one.
    if (!(visited(1) && visited(2))) {
        secret_file_option("How do I jump twice?", 1);
        secret_file_option("Where am I?", 2);
    } else {
        // Takes the place of both questions. Node 3 offers Exit alone, so the conversation ends
        // there.
        secret_file_option("How do I jump higher?", 3);
    }
    secret_file_option_exit();
}

// The field calls name no kind, so they stand directly behind the add of the kind whose members
// they point to; keep them together when adding kinds. The parent kinds are added before the ones
// that name them as parent.
void register_notes(Game& g) {
    KindRegistry& k = g.kinds;
    k.add<secret_file_parent>("secret_file_parent");
    k.field("vision_range", &secret_file_parent::vision_range);
    k.field("brrrt_percentage", &secret_file_parent::brrrt_percentage);
    k.field("show_text_timer", &secret_file_parent::show_text_timer);
    // The number is the row in typed_notes and the string the name of the kind. Nothing checks
    // that the two agree, so change them together.
    k.add<typed_note_kind<0>, secret_file_parent>("sf_2023_1");
    k.add<typed_note_kind<1>, secret_file_parent>("sf_2023_2");
    k.add<typed_note_kind<2>, secret_file_parent>("sf_2023_3");
    k.add<typed_note_kind<3>, secret_file_parent>("sf_2023_4");
    k.add<typed_note_kind<4>, secret_file_parent>("sf_2032_1");

    k.add<secret_file_reworked>("secret_file_reworked");
    // A starting page set from outside may lie beyond the graph of a given note; build_from
    // handles that.
    k.field("file_area", &secret_file_reworked::file_area);
    k.field("selected_option", &secret_file_reworked::selected_option);
    k.field("brrrt_percentage", &secret_file_reworked::brrrt_percentage);
    k.field("close_file_cooldown", &secret_file_reworked::close_file_cooldown);
    // The index is one lower than the number in the name: graph 0 is U001 and graph 11 is U012.
    k.add<numbered_note<0>, secret_file_reworked>("secret_file_U001");
    k.add<numbered_note<1>, secret_file_reworked>("secret_file_U002");
    k.add<numbered_note<2>, secret_file_reworked>("secret_file_U003");
    k.add<numbered_note<3>, secret_file_reworked>("secret_file_U004");
    k.add<numbered_note<4>, secret_file_reworked>("secret_file_U005");
    k.add<numbered_note<5>, secret_file_reworked>("secret_file_U006");
    k.add<numbered_note<6>, secret_file_reworked>("secret_file_U007");
    k.add<numbered_note<7>, secret_file_reworked>("secret_file_U008");
    k.add<numbered_note<8>, secret_file_reworked>("secret_file_U009");
    k.add<numbered_note<9>, secret_file_reworked>("secret_file_U010");
    k.add<numbered_note<10>, secret_file_reworked>("secret_file_U011");
    k.add<numbered_note<11>, secret_file_reworked>("secret_file_U012");
    // The first winter note uses its own class, so the template starts at index 1 with the second.
    k.add<winter_note_01, secret_file_reworked>("secret_file_winter_01");
    k.add<winter_note<1>, secret_file_reworked>("secret_file_winter_02");
    k.add<winter_note<2>, secret_file_reworked>("secret_file_winter_03");
}

}  // namespace vk
