#pragma once

// How the parameter and style classes of the graph core copy themselves: the source writes its block inside an
// outer block of version 1 into a memory streamer and the target reads it back, so a copy always equals what a
// file would hold (the reader's corrections included).

#include <memory>

#include "W_Stream.h"

// T needs StreamWriter(TWStreamer&) const and StreamReader(TWStreamer&).  Assigning an object to itself copies
// nothing.
template <class T>
void Assign_ThroughStream(T& aTarget, const T& aSource) {
  if (&aTarget == &aSource) return;
  const std::unique_ptr<TWStreamer> s = TWStreamer::Create_Memory();
  s->WriteBegin(1);
  aSource.StreamWriter(*s);
  s->WriteEnd();
  s->Reset();
  s->ReadBegin(1);
  aTarget.StreamReader(*s);
  s->ReadEnd();
}
