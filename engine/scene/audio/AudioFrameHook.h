#pragma once
// The audio server's place in the frame: its Process runs in the tree's frame after deletions.

namespace engine {

class SceneTree;

// Once per tree; later calls for the same tree do nothing.
void AttachAudioServer(SceneTree* tree);

} // namespace engine
