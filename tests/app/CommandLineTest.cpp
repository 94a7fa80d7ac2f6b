/*
 * Checks IsEmbeddingStart against a table of argument lists. A dash or slash before Embedding or
 * Automation counts, in any case and in any argument. A bare word, a longer word, a path ending in
 * the word, a lone dash or no arguments do not count.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLine, EmbeddingAndAutomationSwitches)
{
    struct Row {
        std::vector<std::string> args;
        bool embedding;
    };
    const Row rows[] = {
        {{"-Embedding"}, true},     {{"/Embedding"}, true},  {{"-Automation"}, true},
        {{"/automation"}, true},    {{"db", "-EMBEDDING"}, true},
        {{}, false},                {{"Embedding"}, false},  {{"-Embeddings"}, false},
        {{"/home/u/Embedding"}, false}, {{"-"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.args));
        EXPECT_EQ(IsEmbeddingStart(row.args), row.embedding);
    }
}

}  // namespace
