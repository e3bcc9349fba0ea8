#pragma once

// The user-parameter block of the contour and balloon graph streams: Int32 size, the ID string, then size bytes
// when size > 0.  The reader checks the stored size against the bytes left before it allocates anything.

#include "W_Stream.h"
#include "XG_Utils_Records.h"

// Writes max(Size, 0), IDStr and Size bytes of Data (completed with zeros when Data falls short).
void StreamWriter_GraphUserParam(const TCurveUserParamRec& aRec, TWStreamer& aStreamer);
// A negative size, or one beyond the bytes left in the stream or the enclosing block, raises EBrokenStream
// before any allocation and leaves aRec unchanged.
void StreamReader_GraphUserParam(TCurveUserParamRec& aRec, TWStreamer& aStreamer);
