// The pictures of the job window: a job's picture with its children mark for the tree, and
// the result pictures of the grid. Drawn here until the language library supplies bitmaps.
#pragma once
#include <QIcon>

#include "browse/JobNode.h"

// The has-children mark points down while the job's branch is expanded.
QIcon JobNodeIcon(JobPicture picture, JobMark mark, bool expanded);
// By picture code (grid_picture); any code without a picture of its own shows the other one.
QIcon ResultIcon(int pictureCode);
