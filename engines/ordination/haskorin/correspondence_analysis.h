// The numerical steps of correspondence analysis: the margins, the table's check, the matrix of its
// standardized residuals (summed in double), and the coordinates of the objects and variables under
// the three scalings, from records read in turn.
#pragma once

#include <cstdint>
#include <vector>

#include "principal_components.h"

namespace kv {

// How the coordinates are scaled, by the code the parameter file gives it.
enum class CorrespondenceScaling : std::int32_t {
  ObjectsAtCentroid = 0,    // objects principal, variables standard
  Symmetric = 1,            // both standard
  VariablesAtCentroid = 2,  // objects standard, variables principal
};

// The table's margins, in double: the analysis divides by every one of them.
struct CorrespondenceTable {
  std::int64_t objects = 0;
  std::int32_t variables = 0;
  std::vector<double> objectTotals;    // row totals
  std::vector<double> variableTotals;  // column totals
  double grandTotal = 0.0;
};

// The margins the data pass summed (its object totals are moved, not copied).
CorrespondenceTable correspondenceTable(DataPassSums sums);

// What makes a table unfit for the analysis, which needs finite values of 0 or more and every row
// and column total positive: any of these would turn proportions into divisions by zero and the
// coordinates into values that are not numbers.
struct TableFault {
  // The first value in the objects' order that is negative or not a finite number (numbers from 1).
  bool badValue = false;
  std::int64_t object = 0;
  std::int32_t variable = 0;
  float value = 0.0f;
  // Objects and variables (from 1) whose total is 0.
  std::vector<std::int64_t> zeroObjects;
  std::vector<std::int32_t> zeroVariables;

  bool any() const { return badValue || !zeroObjects.empty() || !zeroVariables.empty(); }
};

// The matrix whose eigenvalues are the principal inertias: for variables j <= k the sum over the
// objects of z_ij z_ik, z_ij = (p_ij - r_i c_j) / sqrt(r_i c_j) with p_ij = x_ij / N and the
// proportions r_i, c_j of the margins; packed as JacobiEigen takes it. Each element is summed in
// double and rounded once. The objects' values are read from `next` in order; reading stops at a
// bad value. A table that faults leaves the matrix empty.
struct CorrespondenceMatrix {
  TableFault fault;
  std::vector<float> packed;
};
CorrespondenceMatrix correspondenceMatrix(const CorrespondenceTable& table, const ObjectRecords& next);

// The standard coordinates of the variables on the kept axes, u_jk / sqrt(c_j): variable j on
// axis k at k * variables + j.
std::vector<double> standardVariableCoordinates(const CorrespondenceTable& table, const ComponentsEigen& eigen);

// The objects' coordinates on the kept axes, read from `next` for each object in turn: the mean of
// the variables' standard coordinates weighted by the object's values (principal coordinates),
// divided by the axis's singular value sqrt(lambda_k) unless the scaling puts the objects at the
// centroid of the variables. Object i on axis k at i * axes + k (the axes-by-objects layout).
std::vector<float> objectCoordinates(const CorrespondenceTable& table, const ComponentsEigen& eigen,
                                     const std::vector<double>& standardVariables, CorrespondenceScaling scaling,
                                     const ObjectRecords& next);

// The variables at the centroid of the objects: each variable's coordinate is the mean of the
// objects' coordinates (as objectCoordinates lays them out) weighted by the variable's values,
// read from `next` for each object in turn. Variable j on axis k at k * variables + j.
std::vector<float> variableCentroids(const CorrespondenceTable& table, std::int32_t axes,
                                     const std::vector<float>& objects, const ObjectRecords& next);

}  // namespace kv
