// What the content writer writes of text and numbers: numbers, names and
// strings as content-stream text, a text position as the file set it, a
// show with its TJ adjustments, and the adjustment that shows runs an edit
// placed apart on one baseline in one piece.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/host/HostElements.h"
#include "platform/host/HostMatrix.h"

// The shortest decimal a value stands for, where arithmetic on the file's
// numbers left it a hair off one; else the value.
double HostFileDecimal(double v);
// A number as content-stream text: the shortest decimal that reads back as
// the same double (HostFileDecimal first), never in exponent form.
void HostWriteReal(std::string& out, double v);
// A name (without its "/") with every byte PDF requires escaped as "#XX".
void HostWriteName(std::string& out, const std::string& name);
// A value as PDF text, its names (and the keys of its dictionaries, however
// deep) escaped: a reference as "N G R", arrays and dictionaries laid out as
// qpdf lays them out.
void HostWriteObjectText(std::string& out, QPDFObjectHandle o);
std::string HostObjectText(QPDFObjectHandle o);
void HostWriteString(std::string& out, const std::string& s);

// The position `to` from the line start `line`: a Td where the file moved
// there (`byMove`) and both share their scale and slant, else a Tm.
void HostWriteTextPosition(std::string& out, const HostMatrix& line, const HostMatrix& to, bool byMove);
// A show of the codes with their TJ adjustments (byte offset, amount).
void HostWriteShow(std::string& ops, const std::string& codes, const std::vector<std::pair<ASInt32, double>>& kerns);
// The TJ adjustment that carries the pen from where run `before` of the
// text ends to where `next` starts on its baseline (0 where it meets it),
// when both were placed by an edit; false where `next` is not shown on so.
bool HostGapOnBaseline(const HostPDEObj& text, size_t before, const HostTextRun& next, double* adjustment);

// Whether two runs read from a content were moved by one change (a page's
// contents flipped or shifted, a text moved whole): b stands from a as it
// did as read, to the 16.16 steps of their matrices. Runs so moved keep the
// moves the file made between them, in its own numbers.
bool HostRunsMovedTogether(const HostTextRun& a, const HostTextRun& b);
// The move from run `from`'s line start to run `to` as the file wrote it
// (its numbers as read), where the file placed `to` by a move and both
// share their scale and slant; `line` becomes the line start a reader then
// has. False, writing nothing, otherwise.
bool HostWriteMoveAsRead(std::string& out, const HostTextRun& from, const HostTextRun& to, HostMatrix* line);
// Whether two 16.16 matrices agree to `steps` steps in each number.
bool HostFixedNear(const ASFixedMatrix& a, const ASFixedMatrix& b, long long steps);
// A run's text matrix as it is written: as read while unchanged; for a run
// read from a content and moved by a change that its 16.16 matrix shows in
// short decimals (a mirror, a shift by whole points or tenths), the matrix
// read with that change applied, in doubles; else its 16.16 matrix in the
// decimals it stands for.
HostMatrix HostPlacedRunMatrix(const HostTextRun& run);
// The placement a text that stands on the page by its text matrices alone
// (the copy an edit makes of a line read under a "cm") is written under:
// the one its runs were read under, when they share one that is not the
// identity, with its inverse, or the one set for it. False for a text
// written under its own matrix.
bool HostReadFrame(const HostPDEObj& text, HostMatrix* frame, HostMatrix* back);
// Whether a run of the text has a placement of its own to be written under.
bool HostHasRunFrames(const HostPDEObj& text);
// The placement run i is written under, with its inverse: its own where it
// has one, else the text's (HostReadFrame). False where it is written in the
// text's own space (its own placement the identity, or none).
bool HostRunFrame(const HostPDEObj& text, size_t i, HostMatrix* frame, HostMatrix* back);
// A run's text matrix in such a frame: the matrix it was read with while it
// stands where it was read, else its text matrix taken back into the frame.
// `asRead` tells which.
HostMatrix HostRunMatrixInFrame(const HostTextRun& run, const HostMatrix& frame, const HostMatrix& back, bool* asRead);
