// What the program takes from its command line. Only the embedding and automation switches
// mean anything; a file or folder named there is not acted on.
#pragma once
#include <string>
#include <vector>

// True when a switch ("-" or "/" followed by "Embedding" or "Automation", in any case) asks
// for a start for embedding or automation. `args` excludes the program name.
bool IsEmbeddingStart(const std::vector<std::string>& args);
