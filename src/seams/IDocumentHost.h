// What the application lends the open document for the commands it carries out on the whole
// database: a progress window, the wait cursor, and the framework's closing of a document with
// its job window. The shell implements it; tests use a fake that records what was shown.
#pragma once
#include <memory>

#include "seams/IProgress.h"
#include "seams/StringIds.h"

class IDocumentHost {
public:
    virtual ~IDocumentHost() = default;
    // A modeless progress window without parent, captioned with string `captionId` and shown at
    // once; null when it cannot be made.
    virtual std::unique_ptr<IProgress> MakeProgress(StringId captionId) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Closes the job window and destroys the document: the caller must not touch it afterwards.
    virtual void CloseDocument() = 0;
};
