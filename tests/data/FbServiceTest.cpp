#include "TestSupport.h"

#include "data/firebird/FbService.h"

#include <algorithm>
#include <cstring>
#include <ibase.h>
#include <vector>

namespace {

using Answer = std::vector<unsigned char>;

Answer running(bool on) {
    return {isc_info_svc_running, static_cast<unsigned char>(on ? 1 : 0), 0, 0, 0};
}

// The clause's tag, its length in two bytes, then the text. Made at its full size at once:
// GCC 12 at -O2 takes an insertion into a smaller vector for a write out of its bounds.
Answer line(const char* text) {
    const size_t size = strlen(text);
    Answer bytes(3 + size);
    bytes[0] = isc_info_svc_line;
    bytes[1] = static_cast<unsigned char>(size & 0xff);
    bytes[2] = static_cast<unsigned char>(size >> 8);
    std::copy_n(text, size, bytes.begin() + 3);
    return bytes;
}

Answer join(std::initializer_list<Answer> parts) {
    Answer bytes;
    for (const Answer& part : parts)
        bytes.insert(bytes.end(), part.begin(), part.end());
    bytes.push_back(isc_info_end);
    return bytes;
}

// A busy service answers empty (data not ready, a timeout) while it still works: only its
// saying that it is over ends the reading.
TEST(FbServiceReaderTest, ReadsUntilTheServiceSaysItIsOver) {
    const Answer notReady{isc_info_data_not_ready};
    const struct {
        const char* what;
        std::vector<Answer> answers;
        QStringList lines;
        int pauses;
    } cases[] = {
        {"a restore with pauses",
         {join({running(true), line(""), notReady}), join({running(true), line("gbak:readied")}),
          join({running(true), line("")}), join({running(true), line("gbak:committing metadata")}),
          join({running(true), line(""), notReady}),
          join({running(false), line("gbak:finishing, closing, and going home")}),
          join({running(false), line("")})},
         {"gbak:readied", "gbak:committing metadata", "gbak:finishing, closing, and going home"},
         3},
        {"lines left after the action ended",
         {join({running(false), line("um")}), join({running(false), line("dois")}),
          join({running(false), line("")})},
         {"um", "dois"},
         0},
        {"an answer with nothing at all", {join({})}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        size_t asked = 0;
        int pauses = 0;
        QStringList lines;
        FbService::ReadAnswers(
            [&] {
                EXPECT_LT(asked, c.answers.size()) << "asked after the end";
                return asked < c.answers.size() ? c.answers[asked++] : join({running(false)});
            },
            [&](const QString& text) { lines << text; }, [&] { ++pauses; });
        EXPECT_EQ(asked, c.answers.size());
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(pauses, c.pauses);
    }
}

} // namespace
