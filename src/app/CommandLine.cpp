/*
 * Finds a dash- or slash-prefixed Embedding or Automation switch, ignoring letter case.
 */
#include "app/CommandLine.h"

#include <strings.h>

bool IsEmbeddingStart(const std::vector<std::string>& args)
{
    for (const std::string& arg : args) {
        if (arg.size() < 2 || (arg[0] != '-' && arg[0] != '/')) continue;
        const char* name = arg.c_str() + 1;
        // Whole-name match: "-Embeddings" or "/Auto" does not count.
        if (::strcasecmp(name, "Embedding") == 0 || ::strcasecmp(name, "Automation") == 0) return true;
    }
    return false;
}
