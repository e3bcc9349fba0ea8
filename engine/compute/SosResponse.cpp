/*
 * Evaluates a cascade of filter sections, one per matrix row, at the given frequencies. H_sos and
 * H_sos_s both run the file-local CascadeResponse, which differs between them only in how a
 * section is evaluated: through an IIRFilter at the sample rate, or through AnalogSectionResponse
 * at angular frequencies. The result's shape depends on showstep and on the number of sections;
 * the public CascadeResponse hides this and returns one value per frequency.
 */
#include "SosResponse.h"

#include <stdexcept>
#include <string>

#include "Filter.h"

namespace KolvarLib {

namespace {

enum class SectionDomain { Digital, Analog };

// Evaluates every section and combines them according to showstep (shapes in the header).
Eigen::MatrixXcd CascadeResponse(const Eigen::MatrixXd& sosIn,
                                 const Eigen::VectorXd& frequencies,
                                 double sampleRate,
                                 int showstep,
                                 SectionDomain domain) {
  // A single column of coefficients is one section.
  const Eigen::MatrixXd sos = sosIn.cols() == 1 ? Eigen::MatrixXd(sosIn.transpose()) : sosIn;
  const Eigen::Index nsec = sos.rows();
  const Eigen::Index nf = frequencies.size();
  // Comes before the column check, so a matrix without rows gives an empty result whatever its
  // width or showstep.
  if (nsec == 0) return Eigen::MatrixXcd(0, nf);
  if (sos.cols() < 3) {
    throw std::runtime_error("Section matrix needs at least three columns.");
  }
  // A lone section is its own product, so any showstep is accepted here, but the result is then a
  // row (1 x nf), not the nf x 1 column of a longer cascade.
  if (nsec < 2) showstep = 1;

  // The denominator is the last three columns: with six columns last is 3, so b takes 0 to 2 and a
  // takes 3 to 5.
  const Eigen::Index last = sos.cols() - 3;
  Eigen::VectorXd w;
  // Hertz to radians per second; w stays empty in the digital case, which doesn't read it.
  if (domain == SectionDomain::Analog) w = 6.283185307179586 * frequencies.array();
  Eigen::MatrixXcd perSection(nsec, nf);
  // Without frequencies there is nothing to evaluate (and Eigen must not form row blocks of empty storage).
  for (Eigen::Index k = 0; nf > 0 && k < nsec; ++k) {
    Eigen::VectorXd b = sos.row(k).segment(0, 3).transpose();
    Eigen::VectorXd a = sos.row(k).segment(last, 3).transpose();
    if (domain == SectionDomain::Digital) {
      const IIRFilter section(std::move(b), std::move(a));
      perSection.row(k) = section.Response(frequencies, sampleRate).transpose();
    } else {
      perSection.row(k) = AnalogSectionResponse(b, a, w).transpose();
    }
  }

  // Product over the sections at each frequency, stored as a column.
  if (showstep == 0) {
    Eigen::MatrixXcd cascade(nf, 1);
    for (Eigen::Index j = 0; j < nf; ++j) {
      std::complex<double> product = perSection(0, j);
      for (Eigen::Index k = 1; k < nsec; ++k) product *= perSection(k, j);
      cascade(j, 0) = product;
    }
    return cascade;
  }
  if (showstep == 1) return perSection;
  throw std::runtime_error(domain == SectionDomain::Digital
                               ? "H_sos for showstep other than 0 or 1 not implemented."
                               : "H_sos_s for showstep other than zero or 1 not implemented.");
}

}  // namespace

Eigen::MatrixXcd H_sos(const Eigen::MatrixXd& sos,
                       const Eigen::VectorXd& frequencies,
                       double sampleRate,
                       int showstep) {
  return CascadeResponse(sos, frequencies, sampleRate, showstep, SectionDomain::Digital);
}

Eigen::MatrixXcd H_sos_s(const Eigen::MatrixXd& sos, const Eigen::VectorXd& frequencies, int showstep) {
  return CascadeResponse(sos, frequencies, 0.0, showstep, SectionDomain::Analog);
}

Eigen::VectorXcd CascadeResponse(const Eigen::MatrixXd& sos, const Eigen::VectorXd& frequencies, double sampleRate) {
  // The empty product: no sections pass the signal unchanged, where H_sos would give a matrix
  // without rows.
  if (sos.rows() == 0) return Eigen::VectorXcd::Ones(frequencies.size());
  const Eigen::MatrixXcd h = H_sos(sos, frequencies, sampleRate, 0);
  if (h.cols() == 1 && h.rows() == frequencies.size()) return h.col(0);
  // Reached for a single section, whose response H_sos returns as a row.
  return h.row(0).transpose();
}

}  // namespace KolvarLib
