/*
 * Cuts each balloon triangle into coloured level bands, packs the pieces into draw arrays and
 * picks triangles or points under the mouse. Create_BallonPoints builds the triangles,
 * Assign_Values gives their corners values, Factury_ContourLevels prepares levels and colours, and
 * Factury_Contours fills the bands and rebuilds the arrays; they depend on each other in that
 * order. FPoints owns the corners while the triangles hold plain pointers to them, so both lists
 * must be cleared together. Picking projects the same corners through the view's matrix and does
 * not need the bands.
 */
#include "XG_Ballon_Contour.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "W_Math0.h"
#include "W_Math2.h"
#include "XG_Graph_Axis_Utils.h"

namespace {

// Size of the fixed level buffer in Factury_ContourLevels, and so the upper limit of the level
// count.
constexpr int32_t kBallonMaxLevels = 100;
constexpr double kBallonSameSquared = 1e-24;
// In window pixels; Pick_Point compares its square with the squared distance.
constexpr double kBallonPointPickRadius = 2.5;

}  // namespace

// Points and triangles get names from separate bases, so one integer tells both kind and index. An
// element without a type gives 0, while the pick functions report a miss as -1.
int32_t TBallonContourElement::PickName() const {
  switch (FElementType) {
    case TBallonElementTypes::bel_Point:
      return kBallonPickPointBase + FIndex;
    case TBallonElementTypes::bel_Triangle:
      return kBallonPickTriangleBase + FIndex;
    case TBallonElementTypes::bel_None:
    default:
      return 0;
  }
}

// Both forms are needed: Ballon_ShareTriangleLines compares FWinColor, and Rebuild_DrawArrays
// writes the components of FGLColor.
void TBallonContourObject::Set_GLColor(TColor aWinColor) {
  FWinColor = aWinColor;
  FGLColor = ColorTo_GLRGB(aWinColor);
}

// ---------------------------------------------------------------------------------------------------------------
// Band filling

void Ballon_FillTriangleBands(
    TBallonContourTriangle& aTri, const double* L, const TColor* K, int32_t N, TColor aBkColor) {
  // L must be ascending and K parallel to it: K[l] colours the values from L[l] up to the next
  // level, and aBkColor those below L[0]. The triangle is split at its middle value b into two
  // parts, each cut by straight lines at the levels. An edge number marks a candidate contour line
  // and -1 marks none. The old pieces are dropped first, so the function can be called again with
  // new levels.
  std::vector<TBallonContourObject>& pieces = aTri.FContours;
  pieces.clear();
  if (N <= 0) {
    return;
  }
  // Corners by value, highest first; a corner moves up only past a strictly smaller value.
  for (int i = 1; i < 3; ++i) {
    // Pointer and index are swapped together to stay paired. The new corner order outlives this
    // call and may reverse the winding, so later code cannot tell the outside from it.
    for (int k = i; k > 0 && aTri.FPoints[k - 1]->FValue < aTri.FPoints[k]->FValue; --k) {
      std::swap(aTri.FPoints[k - 1], aTri.FPoints[k]);
      std::swap(aTri.FPointIndices[k - 1], aTri.FPointIndices[k]);
    }
  }
  const T3Vector A = aTri.FPoints[0]->FCoord, B = aTri.FPoints[1]->FCoord, C = aTri.FPoints[2]->FCoord;
  const double a = aTri.FPoints[0]->FValue, b = aTri.FPoints[1]->FValue, c = aTri.FPoints[2]->FValue;
  if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(c)) {
    return;  // no band for a corner without a number; the triangle stays empty
  }
  auto add = [&pieces](const T3Vector& p1, const T3Vector& p2, const T3Vector& p3, int32_t edge, TColor colour) {
    pieces.emplace_back(p1, p2, p3, edge).Set_GLColor(colour);
  };

  // The whole triangle reaches the top level, so one piece without a line is enough.
  if (c >= L[N - 1]) {
    add(C, B, A, -1, K[N - 1]);
    return;
  }
  if (!(a > L[0])) {
    add(C, B, A, -1, aBkColor);
    return;
  }
  // Nearly equal corner values would make the division by a - c below meaningless. The triangle
  // takes the colour of the highest level strictly below a; the test above has ensured that L[0]
  // is one.
  if (Equal_RelTol(a, c, 1e-12)) {
    int32_t l = N - 1;
    while (l > 0 && !(L[l] < a)) {
      --l;
    }
    add(C, B, A, -1, K[l]);
    return;
  }

  // S is the point on C-A where the value equals b; with a = 10, b = 4 and c = 0, m is 0.4. For m
  // of 0 or 1 the corner itself is used, free of rounding, and the part that has no area is
  // skipped below.
  const double m = (b - c) / (a - c);
  const T3Vector S = m == 0 ? C : (m == 1 ? A : Vec3_Lerp(C, A, m));

  if (m != 0) {
    // Lower part: triangle C, B, S with value c at C and b along B-S.
    T3Vector P1 = S, P2 = B;
    bool ended = false;
    // Bands are peeled off from S-B down towards C, and P1-P2 is the last cut made. With a = 10, b
    // = 4, c = 0 and levels 2 and 6, level 6 is skipped, level 2 cuts at t = 0.5, and the tip at C
    // becomes background.
    for (int32_t l = N - 1; l >= 0; --l) {
      if (L[l] >= b) {
        continue;
      }
      const double t = (L[l] - c) / (b - c);
      if (t > 0) {
        const T3Vector Q1 = Vec3_Lerp(C, S, t), Q2 = Vec3_Lerp(C, B, t);
        add(Q1, Q2, P2, 0, K[l]);
        add(P2, P1, Q1, 0, K[l]);
        P1 = Q1;
        P2 = Q2;
      } else {
        // This level lies at or below c, so its band takes all that is left and lower levels have
        // nothing to colour.
        add(C, P2, P1, 1, K[l]);
        ended = true;
        break;
      }
    }
    if (!ended) {
      // Below the lowest level: background, no contour edge.
      add(C, P2, P1, -1, aBkColor);
    }
  }

  if (m != 1) {
    // Upper part: triangle S, B, A with value b along S-B and a at A.
    T3Vector P1 = A, P2 = A;
    bool first = true, ended = false;
    // Same walk from A down to S-B. In the example above, level 6 cuts at t = 1/3 and leaves a tip
    // at A, then level 2 has t below 0 and its band fills the rest down to S-B.
    for (int32_t l = N - 1; l >= 0; --l) {
      if (L[l] >= a) {
        continue;
      }
      const double t = (L[l] - b) / (a - b);
      // A level at or below b is clipped to S-B, because the lower part handles everything beyond
      // it.
      T3Vector Q1 = S, Q2 = B;
      if (t > 0) {
        Q1 = Vec3_Lerp(S, A, t);
        Q2 = Vec3_Lerp(B, A, t);
      }
      // At A the band is a single triangle; every later band is a four-sided strip made of two.
      // Since a > L[0], at least one level gets here and P1 and P2 move off A.
      if (first) {
        add(A, Q1, Q2, 1, K[l]);
        first = false;
      } else {
        add(Q1, Q2, P2, 0, K[l]);
        add(P2, P1, Q1, 0, K[l]);
      }
      P1 = Q1;
      P2 = Q2;
      if (!(t > 0)) {
        ended = true;
        break;
      }
    }
    if (!ended) {
      // The strip between the last cut and S-B lies below the lowest level.
      add(S, B, P2, -1, aBkColor);
      add(P2, P1, S, -1, aBkColor);
    }
  }
}

// Removes marked edges that two pieces of the same colour share, such as the seam S-B when one
// band runs through it. If a level equals b exactly, the colours on the two sides normally differ
// and the seam stays as a true contour line. Adjacent bands of equal colour show no line between
// them.
void Ballon_ShareTriangleLines(std::vector<TBallonContourObject>& aPieces) {
  const size_t n = aPieces.size();
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      TBallonContourObject& p = aPieces[i];
      TBallonContourObject& q = aPieces[j];
      // The test is repeated for each pair because a match clears both edges, which takes the two
      // pieces out of all later comparisons.
      if (p.FEdge < 0 || q.FEdge < 0 || p.FWinColor != q.FWinColor) {
        continue;
      }
      T3Vector p1, p2, q1, q2;
      Tri_GetEdge(p.FEdge, p.FTri, p1, p2);
      Tri_GetEdge(q.FEdge, q.FTri, q1, q2);
      // Neighbouring pieces may run along their common edge in opposite directions, so both orders
      // count.
      const bool same = Vec3_SameWithin(p1, q1, kBallonSameSquared) && Vec3_SameWithin(p2, q2, kBallonSameSquared);
      const bool reversed = Vec3_SameWithin(p1, q2, kBallonSameSquared) && Vec3_SameWithin(p2, q1, kBallonSameSquared);
      if (same || reversed) {
        p.FEdge = -1;
        q.FEdge = -1;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------------------------
// TBallonContours

TBallonContours::TBallonContours() : FContourColor(TContourColor::Create_Rainbow()) {}

TBallonContours::~TBallonContours() = default;

// The new colours reach the level record with the next Factury_ContourLevels call; pieces already
// filled keep theirs.
void TBallonContours::Assign_ContourColor(const TContourColor* Source) { FContourColor->Assign(Source); }

// Drops geometry, draw arrays and the error flag but keeps the contour colours.
void TBallonContours::Reset() {
  FContourError = false;
  FBallonContourElements.clear();
  FPoints.clear();
  FArrays = {};
}

void TBallonContours::Add_Triangle(int32_t aTriIndex,
                                   int32_t aProp,
                                   const std::array<int32_t, 3>& aPointIndices,
                                   const TTriRec& aCorners) {
  // Each triangle gets three corner objects of its own, so a data point used by six triangles
  // appears six times in FPoints with the same FIndex. Neighbours are therefore recognised by
  // FIndex, not by pointer.
  const T3Vector corners[3] = {aCorners.P1, aCorners.P2, aCorners.P3};
  std::array<TBallonContourPoint*, 3> points{};
  for (int k = 0; k < 3; ++k) {
    FPoints.push_back(std::make_unique<TBallonContourPoint>(aPointIndices[k], corners[k]));
    // The point is allocated on its own, so this pointer stays valid when FPoints grows and moves
    // its elements.
    points[k] = FPoints.back().get();
  }
  FBallonContourElements.push_back(std::make_unique<TBallonContourTriangle>(aTriIndex, aProp, points));
}

// Appends to what is already held, so Reset has to come first when the balloon is replaced.
void TBallonContours::Create_BallonPoints(const TBallonData& aBallonData) {
  const int32_t n = aBallonData.NumOrgTriangles();
  for (int32_t i = 0; i < n; ++i) {
    TTriIndexRec indices;
    TTriRec corners;
    aBallonData.TriIndexToPointIndices(i, indices, corners);
    Add_Triangle(i, indices.Prop, {indices.Index1, indices.Index2, indices.Index3}, corners);
  }
}

void TBallonContours::Assign_Values(TBodeTypes aBodeType, const TBallonData& aBallonData) {
  for (const auto& point : FPoints) {
    // Only the x component of the result is contoured. A value that is not finite is stored as it
    // is, and Ballon_FillTriangleBands then leaves the triangle empty.
    point->FValue = aBallonData.Get_Value_BodeType(aBodeType, point->FIndex).x;
    point->FIsValid = true;
  }
}

void TBallonContours::Factury_ContourLevels(const TGraphRangeRec& RE, TContourLevelsRec& ContourLevels) {
  FContourError = false;
  // For other axis types N, Ls and Cs keep what the caller passed in; only the error flag and the
  // background colour are set.
  if (RE.AxisType == dat_lin || RE.AxisType == dat_lib || RE.AxisType == dat_liz) {
    std::array<double, kBallonMaxLevels> levels{};
    const ContourLevelResult r = Calc_ContourLevelValues(RE.AxisType, RE.R, RE.RR, RE.Step.Lin, levels);
    FContourError = r.Full;
    const int32_t n = std::clamp(r.Count, 0, kBallonMaxLevels);
    std::sort(levels.begin(), levels.begin() + n);
    if (n > 0) {
      // The palette must be sized before its colours are read below. With no levels it is left
      // alone.
      FContourColor->Set_NumColors(n);
    }
    ContourLevels.N = n;
    ContourLevels.Ls.assign(levels.begin(), levels.begin() + n);
    ContourLevels.Cs.resize(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k) {
      const TColorVector& colours = FContourColor->Colors();
      // A palette shorter than the level count gives colour 0 instead of a read past its end.
      ContourLevels.Cs[k] = k < static_cast<int32_t>(colours.size()) ? colours[k] : 0;
    }
  }
  ContourLevels.BkColor = 0xFFFFFF;
}

void TBallonContours::Factury_Contours(const TContourLevelsRec& ContourLevels) {
  // Levels with their colours, ascending.
  const size_t n =
      std::min({static_cast<size_t>(std::max(ContourLevels.N, 0)), ContourLevels.Ls.size(), ContourLevels.Cs.size()});
  // Sorting positions instead of values keeps each level with its colour: levels 0, -10, -5 give
  // the order 1, 2, 0. Equal levels keep their given order.
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t i, size_t j) { return ContourLevels.Ls[i] < ContourLevels.Ls[j]; });
  std::vector<double> L(n);
  std::vector<TColor> K(n);
  for (size_t k = 0; k < n; ++k) {
    L[k] = ContourLevels.Ls[order[k]];
    K[k] = ContourLevels.Cs[order[k]];
  }
  for (const auto& tri : FBallonContourElements) {
    Ballon_FillTriangleBands(*tri, L.data(), K.data(), static_cast<int32_t>(n), ContourLevels.BkColor);
    // Lines are shared within one triangle only, so the cost, which grows with the square of the
    // piece count, stays small.
    Ballon_ShareTriangleLines(tri->FContours);
  }
  Rebuild_DrawArrays();
}

// Flattens the pieces into float arrays, three floats per vertex, with one record per valid
// triangle giving its ranges. FillFirst and LineFirst count vertices, not floats, hence the
// division by 3.
void TBallonContours::Rebuild_DrawArrays() {
  FArrays.FillVertices.clear();
  FArrays.FillColors.clear();
  FArrays.LineVertices.clear();
  FArrays.Triangles.clear();
  // Must be cleared before Analyse_DrawShape, which sets it only on success and otherwise just
  // returns.
  FArrays.ConvexClosed = false;
  auto push = [](std::vector<float>& v, const T3Vector& p) {
    v.push_back(static_cast<float>(p.x));
    v.push_back(static_cast<float>(p.y));
    v.push_back(static_cast<float>(p.z));
  };
  std::vector<std::pair<T3Vector, T3Vector>> edges;  // the contour edges of one triangle, each drawn once
  for (const auto& tri : FBallonContourElements) {
    // A skipped triangle makes Triangles shorter than the element list. Analyse_DrawShape then
    // gives up, as it uses one index for both lists.
    if (!tri->IsValid()) {
      continue;
    }
    edges.clear();
    TBallonDrawTriangle drawn;
    drawn.FillFirst = static_cast<uint32_t>(FArrays.FillVertices.size() / 3);
    drawn.LineFirst = static_cast<uint32_t>(FArrays.LineVertices.size() / 3);
    for (const TBallonContourObject& piece : tri->FContours) {
      push(FArrays.FillVertices, piece.FTri.P1);
      push(FArrays.FillVertices, piece.FTri.P2);
      push(FArrays.FillVertices, piece.FTri.P3);
      // The colour is repeated for each of the three vertices, so the colour array stays parallel
      // to the vertex array.
      for (int k = 0; k < 3; ++k) {
        push(FArrays.FillColors, {piece.FGLColor.r, piece.FGLColor.g, piece.FGLColor.b});
      }
      T3Vector e1, e2;
      if (Tri_GetEdge(piece.FEdge, piece.FTri, e1, e2)) {
        // A level line between two bands is the edge of a piece on either side; the outline draws it once.  The
        // band split makes the two pieces within a few pieces of each other, so the last four edges suffice.
        const auto from = edges.size() > 4 ? edges.end() - 4 : edges.begin();
        const bool drawn = std::any_of(from, edges.end(), [&](const auto& e) {
          return (Vec3_SameWithin(e.first, e1, kBallonSameSquared) &&
                  Vec3_SameWithin(e.second, e2, kBallonSameSquared)) ||
                 (Vec3_SameWithin(e.first, e2, kBallonSameSquared) &&
                  Vec3_SameWithin(e.second, e1, kBallonSameSquared));
        });
        if (!drawn) {
          edges.emplace_back(e1, e2);
          push(FArrays.LineVertices, e1);
          push(FArrays.LineVertices, e2);
        }
      }
    }
    drawn.FillCount = static_cast<uint32_t>(FArrays.FillVertices.size() / 3) - drawn.FillFirst;
    drawn.LineCount = static_cast<uint32_t>(FArrays.LineVertices.size() / 3) - drawn.LineFirst;
    FArrays.Triangles.push_back(drawn);
  }
  Analyse_DrawShape();
}

// Decides whether the mesh is a closed convex body and, if so, stores the normals and limits for
// telling hidden triangles. Results are written only after every test has passed, so an early
// return leaves ConvexClosed false and the triangle records without these values.
void TBallonContours::Analyse_DrawShape() {
  // Closed: every triangle drawn with its pieces (which cover it), and each edge (by data point indices) in exactly two
  // triangles.
  const size_t n = FBallonContourElements.size();
  if (n < 4 || FArrays.Triangles.size() != n ||
      std::any_of(FArrays.Triangles.begin(), FArrays.Triangles.end(),
                  [](const TBallonDrawTriangle& t) { return t.FillCount == 0; })) {
    return;
  }
  struct EdgeUse {
    uint64_t key;
    uint32_t tri;
    uint32_t far;  // the corner of the triangle off the edge
  };
  std::vector<EdgeUse> uses;
  uses.reserve(3 * n);
  T3Vector centre{0, 0, 0};
  for (size_t t = 0; t < n; ++t) {
    const TBallonContourTriangle& tri = *FBallonContourElements[t];
    for (uint32_t k = 0; k < 3; ++k) {
      const uint32_t a = static_cast<uint32_t>(tri.FPoints[k]->FIndex);
      const uint32_t b = static_cast<uint32_t>(tri.FPoints[(k + 1) % 3]->FIndex);
      // A triangle that uses a data point twice has no proper third edge, so the edge count below
      // could not be trusted.
      if (a == b) {
        return;
      }
      // The smaller index goes into the upper 32 bits, so the edges 3-7 and 7-3 get the same key
      // and end up side by side after sorting.
      uses.push_back(
          {(static_cast<uint64_t>(std::min(a, b)) << 32) | std::max(a, b), static_cast<uint32_t>(t), (k + 2) % 3});
      centre = Vec3_Add(centre, tri.FPoints[k]->FCoord);
    }
  }
  centre = Vec3_Scale(centre, 1.0 / static_cast<double>(3 * n));
  std::sort(uses.begin(), uses.end(), [](const EdgeUse& x, const EdgeUse& y) { return x.key < y.key; });
  // The list is read in pairs: a key without a partner is an open border, and a key found a third
  // time is an edge shared by too many triangles.
  for (size_t i = 0; i < uses.size(); i += 2) {
    if (i + 1 >= uses.size() || uses[i].key != uses[i + 1].key ||
        (i + 2 < uses.size() && uses[i + 2].key == uses[i].key)) {
      return;
    }
  }
  // Outward normals (away from the centre of the corners) and the planes' least distance from it.
  std::vector<T3Vector> normals(n);
  double inRadius = HUGE_VAL, scale = 0.0;
  for (size_t t = 0; t < n; ++t) {
    const TTriRec c = FBallonContourElements[t]->Corners();
    T3Vector nrm = Vec3_Cross(Vec3_Sub(c.P2, c.P1), Vec3_Sub(c.P3, c.P1));
    const double len = Vec3_Length(nrm);
    if (!(len > 0.0)) {
      return;
    }
    nrm = Vec3_Scale(nrm, 1.0 / len);
    const double d = Vec3_Dot(nrm, Vec3_Sub(c.P1, centre));
    // With the centre in the triangle's plane neither side can be called outward.
    if (!(std::fabs(d) > 0.0)) {
      return;
    }
    // The sign of d fixes the direction, because the sort by value has mixed up the corner order.
    normals[t] = d < 0 ? Vec3_Scale(nrm, -1.0) : nrm;
    inRadius = std::min(inRadius, std::fabs(d));
    scale = std::max(scale, Vec3_Length(Vec3_Sub(c.P1, centre)));
  }
  // Convex: across every edge the neighbour's far corner lies behind the triangle's plane (flat neighbours, as
  // the four corners of a latitude-longitude cell, count as convex).
  const double tolerance = 1e-9 * scale;
  auto behind = [&](uint32_t t, uint32_t otherTri, uint32_t otherFar) {
    const T3Vector P1 = FBallonContourElements[t]->FPoints[0]->FCoord;
    const T3Vector v = FBallonContourElements[otherTri]->FPoints[otherFar]->FCoord;
    return Vec3_Dot(normals[t], Vec3_Sub(v, P1)) <= tolerance;
  };
  for (size_t i = 0; i < uses.size(); i += 2) {
    // Each edge is tested from both sides, since triangles of different size can round
    // differently.
    if (!behind(uses[i].tri, uses[i + 1].tri, uses[i + 1].far) || !behind(uses[i + 1].tri, uses[i].tri, uses[i].far)) {
      return;
    }
  }
  // How far a triangle's normal lies from those of the triangles sharing a corner with it: a triangle facing
  // away by more than that has no neighbour on the rim, where the pieces of the triangles facing either way
  // meet and share the rim's pixels.
  std::vector<std::pair<uint32_t, uint32_t>> corners;  // (data point index, triangle)
  corners.reserve(3 * n);
  for (size_t t = 0; t < n; ++t) {
    for (const TBallonContourPoint* p : FBallonContourElements[t]->FPoints) {
      corners.emplace_back(static_cast<uint32_t>(p->FIndex), static_cast<uint32_t>(t));
    }
  }
  std::sort(corners.begin(), corners.end());
  std::vector<double> spread(n, 0.0);
  // After sorting, the triangles around one data point form the run i to j, and each pair in it
  // raises the spread of both. The spread is the distance between unit normals: 0 for parallel,
  // about 1.414 for perpendicular ones.
  for (size_t i = 0; i < corners.size();) {
    size_t j = i;
    while (j < corners.size() && corners[j].first == corners[i].first) {
      ++j;
    }
    for (size_t a = i; a < j; ++a) {
      for (size_t b = a + 1; b < j; ++b) {
        const double d = Vec3_Length(Vec3_Sub(normals[corners[a].second], normals[corners[b].second]));
        spread[corners[a].second] = std::max(spread[corners[a].second], d);
        spread[corners[b].second] = std::max(spread[corners[b].second], d);
      }
    }
    i = j;
  }
  for (size_t t = 0; t < n; ++t) {
    TBallonDrawTriangle& drawn = FArrays.Triangles[t];
    drawn.Normal = {static_cast<float>(normals[t].x), static_cast<float>(normals[t].y),
                    static_cast<float>(normals[t].z)};
    // For a unit view direction, the dot products with two normals differ by at most the distance
    // between those normals. With a spread of 0.2 the limit is -0.201: a triangle below it has
    // only neighbours that face away too. The extra 0.001 leaves room for rounding.
    drawn.HiddenBelow = static_cast<float>(-(spread[t] + 1e-3));
  }
  FArrays.Centre = centre;
  FArrays.InRadius = inRadius;
  FArrays.ConvexClosed = true;
}

void TBallonContours::Get_Mesh_Triangles(std::vector<TTriRec>& aTriangles, double aRadius) const {
  for (const auto& tri : FBallonContourElements) {
    // Appended to the caller's list, which is not cleared.
    aTriangles.push_back(Tri_ToSphere(tri->Corners(), aRadius));
  }
}

// ---------------------------------------------------------------------------------------------------------------
// Picking

T3Vector Ballon_ProjectToWindow(const TBallonPickFrame& aFrame, const T3Vector& P) {
  // Returns window x and y in pixels and the eye depth in z, where the larger value is nearer to
  // the viewer. With Extent 2 and a 400 by 400 viewport at the origin, the eye position (1, 1)
  // lands at (300, 100); y is turned over because window rows count downwards.
  const auto& m = aFrame.ModelView;
  // Eye coordinates: the GL matrix (column after column) times P.
  const double ex = m[0] * P.x + m[4] * P.y + m[8] * P.z + m[12];
  const double ey = m[1] * P.x + m[5] * P.y + m[9] * P.z + m[13];
  const double ez = m[2] * P.x + m[6] * P.y + m[10] * P.z + m[14];
  const double E = aFrame.Extent;
  const TRectRec& v = aFrame.Viewport;
  const double x = v.X + (ex / E + 1.0) * 0.5 * v.W;
  const double y = v.Y + (1.0 - ey / E) * 0.5 * v.H;
  return {x, y, ez};
}

int32_t TBallonContours::Pick_Triangle(const TBallonPickFrame& aFrame, TPoint p) const {
  // The ray through the pixel's centre, straight into the view (orthographic projection).
  const double px = p.X + 0.5, py = p.Y + 0.5;
  const double E = aFrame.Extent;
  int32_t best = -1;
  double bestDepth = -INFINITY;
  for (const auto& tri : FBallonContourElements) {
    const T3Vector a = Ballon_ProjectToWindow(aFrame, tri->FPoints[0]->FCoord);
    const T3Vector b = Ballon_ProjectToWindow(aFrame, tri->FPoints[1]->FCoord);
    const T3Vector c = Ballon_ProjectToWindow(aFrame, tri->FPoints[2]->FCoord);
    // Twice the signed area in the window. A triangle seen edge-on has almost none, cannot be hit
    // and would spoil the divisions below.
    const double d = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    if (std::abs(d) < 1e-12) {
      continue;
    }
    // Dividing by the signed area makes the weights positive inside for either winding. Zero is
    // accepted, so a pixel on a common edge does not fall between two triangles.
    const double w1 = ((b.x - px) * (c.y - py) - (c.x - px) * (b.y - py)) / d;
    const double w2 = ((c.x - px) * (a.y - py) - (a.x - px) * (c.y - py)) / d;
    const double w3 = 1.0 - w1 - w2;
    if (w1 < 0 || w2 < 0 || w3 < 0) {
      continue;
    }
    const double depth = w1 * a.z + w2 * b.z + w3 * c.z;
    if (depth < -E || depth > E) {
      continue;  // outside the box between the clipping planes
    }
    // The triangle nearest to the viewer wins; at equal depth the first in the list stays.
    if (depth > bestDepth) {
      bestDepth = depth;
      best = tri->PickName();
    }
  }
  return best;
}

// Chooses by distance in the window first and uses depth only for an exact tie, so a point on the
// far side can win if it lies closer to the mouse. Copies of one data point share a pick name, so
// it does not matter which is found.
int32_t TBallonContours::Pick_Point(const TBallonPickFrame& aFrame, TPoint p) const {
  const double px = p.X + 0.5, py = p.Y + 0.5;
  int32_t best = -1;
  double bestDist = 0.0;
  double bestDepth = -INFINITY;
  for (const auto& point : FPoints) {
    const T3Vector w = Ballon_ProjectToWindow(aFrame, point->FCoord);
    if (w.z < -aFrame.Extent || w.z > aFrame.Extent) {
      continue;
    }
    const double d2 = (w.x - px) * (w.x - px) + (w.y - py) * (w.y - py);
    // For the pixel (100, 100) the centre is (100.5, 100.5); a point at (102, 101) gives 2.25 +
    // 0.25 = 2.5, which is within the limit of 6.25.
    if (d2 > kBallonPointPickRadius * kBallonPointPickRadius) {
      continue;
    }
    if (best == -1 || d2 < bestDist || (d2 == bestDist && w.z > bestDepth)) {
      bestDist = d2;
      bestDepth = w.z;
      best = point->PickName();
    }
  }
  return best;
}
