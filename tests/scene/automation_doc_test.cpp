// docs/automation.md says what the game does: every command example in it, run in the order of
// the document in one headless session, answers in the shape the document shows for it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/automation_session.h"

namespace {
using e2e::Json;

struct Section {
    std::string title;
    std::vector<Json> commands, answers;
};

// The document's sections, each with the `{"cmd":…}` and `{"ok":…}` spans it shows.
std::vector<Section> ReadDocument(std::vector<std::string>& unreadable) {
    std::ifstream in(std::string(QUORBEL_SOURCE_DIR) + "/docs/automation.md");
    std::vector<Section> out(1);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("#", 0) == 0) {
            out.push_back({line, {}, {}});
            continue;
        }
        for (size_t at = line.find('`'); at != std::string::npos; at = line.find('`', at)) {
            const size_t end = line.find('`', at + 1);
            if (end == std::string::npos) break;
            const std::string span = line.substr(at + 1, end - at - 1);
            at = end + 1;
            const bool command = span.rfind("{\"cmd\"", 0) == 0, answer = span.rfind("{\"ok\"", 0) == 0;
            if (!command && !answer) continue;
            const Json j = Json::parse(span, nullptr, false);
            if (j.is_discarded()) {
                // A command must run as written; an answer may sketch its fields ("…").
                if (command || span.find("…") == std::string::npos) unreadable.push_back(span);
                continue;
            }
            (command ? out.back().commands : out.back().answers).push_back(j);
        }
    }
    return out;
}

const char* TypeName(const Json& j) { return j.type_name(); }

// The answer has every field of some example of its outcome, each of the example's JSON type.
bool HasShapeOf(const Json& answer, const std::vector<Json>& examples, std::string& why) {
    bool any = false;
    for (const Json& e : examples) {
        if (e["ok"] != answer["ok"]) continue;
        any = true;
        std::string missing;
        for (auto it = e.begin(); it != e.end(); ++it)
            if (!answer.contains(it.key()) ||
                (std::string(TypeName(answer[it.key()])) != TypeName(it.value()) && !it.value().is_null() &&
                 !answer[it.key()].is_null()))
                missing += " " + it.key();
        if (missing.empty()) return true;
        why += "\n  the example " + e.dump() + " has" + missing;
    }
    return !any;  // no example of this outcome: the common shape alone
}
}  // namespace

TEST(AutomationDocument, EveryExampleLineAnswersInTheShapeTheDocumentShows) {
    std::vector<std::string> unreadable;
    const std::vector<Section> sections = ReadDocument(unreadable);
    EXPECT_TRUE(unreadable.empty()) << "examples that are not JSON: " << ::testing::PrintToString(unreadable);

    e2e::Session s;
    s.Step(3.0);  // past the loading screen, in the menu
    int run = 0;
    Json quit;
    for (const Section& section : sections)
        for (const Json& command : section.commands) {
            if (command["cmd"] == "quit") {
                quit = command;  // last: it ends the session
                continue;
            }
            SCOPED_TRACE(section.title + ": " + command.dump());
            const Json answer = s.Ask(command);
            ++run;
            ASSERT_TRUE(answer.is_object());
            ASSERT_TRUE(answer.contains("ok") && answer["ok"].is_boolean()) << answer.dump();
            if (answer["ok"] == false) {
                EXPECT_TRUE(answer.contains("error") && answer["error"].is_string() && !answer["error"].empty()) << answer.dump();
            }
            std::string why;
            EXPECT_TRUE(HasShapeOf(answer, section.answers, why)) << answer.dump() << why;
        }
    ASSERT_FALSE(quit.is_null()) << "the document shows quit";
    EXPECT_EQ(s.Ask(quit), Json({{"ok", true}}));
    EXPECT_TRUE(s.scene->automation.QuitRequested());
    EXPECT_GE(run, 15) << "the document's examples were not found";
}
