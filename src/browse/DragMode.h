// What is being dragged in the job window: kept by the job window, read by both panes, so
// that each knows whose drag enters it.
#pragma once

enum class DragMode { None, Jobs, Tests };
