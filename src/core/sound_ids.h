#pragma once
// Every sound ID the game plays, composed the way its callers compose them. The scene check
// holds the audio catalogues against this list, so a missing sound shows before anyone plays.
#include <string>
#include <vector>

std::vector<std::string> GameSoundIds();
