/*
 * Gives exceptions their readable text and registers the texts of the network errors. A GException
 * finds its text through its message id, while a GExtendedException may own a GText that takes
 * precedence, and falls back to the id when it has none. Copying, assigning and destroying follow
 * from that ownership. RegisterNetworkStrings hands over a table of English messages keyed by id.
 */
#include "foundation/base/GException.h"

#include "foundation/base/GLocalizedText.h"
#include "foundation/base/GText.h"

// The exception does not own the text behind this pointer, so the caller must not delete it.
const GText* GException::GetMessageText() const { return &GetLocalizedText(fMessageId); }

// Each copy gets a GText of its own, because both destructors delete theirs and a shared pointer
// would be freed twice. A null text stays null, so the copy also answers with the text of its id.
GExtendedException::GExtendedException(const GExtendedException& other)
    : GSimpleException(other), fText(other.fText ? new GText(*other.fText) : nullptr) {}

GExtendedException& GExtendedException::operator=(const GExtendedException& other) {
  if (&other == this) return *this;
  // Allocated before the old text is deleted: if the allocation throws, this object still has its
  // former text and id.
  GText* text = other.fText ? new GText(*other.fText) : nullptr;
  delete fText;
  fText = text;
  GSimpleException::operator=(other);
  return *this;
}

GExtendedException::~GExtendedException() { delete fText; }

// A handler reads the text of every exception it catches: until the thrower
// sets a text of its own, the localised text of the id stands in for it.
const GText* GExtendedException::GetMessageText() const {
  return fText ? fText : GException::GetMessageText();
}

// Takes ownership of text, which must come from new because it is deleted later; null brings back
// the text of the id.
void GExtendedException::SetMessageText(GText* text) {
  // Setting the pointer already held would otherwise delete the text and keep a dangling pointer
  // to it.
  if (text == fText) return;
  delete fText;
  fText = text;
}

namespace {
// The ids run without gaps from 10111000, so an id minus that base is the row index: 10111010 is
// row 10, "The operation has timed out".
const GStringTableEntry kNetworkStrings[] = {
    {10111000, "General network error"},
    {10111001, "Internal network subsystem error"},
    {10111002, "An FTP connection is already open"},
    {10111003, "The server name is invalid"},
    {10111004, "Unable to establish a connection with the server"},
    {10111005, "Unable to resolve the server address"},
    {10111006, "Failed to read from the server"},
    {10111007, "Failed to write to the server"},
    {10111008, "End of the data stream"},
    {10111009, "A blocking operation is already in progress"},
    {10111010, "The operation has timed out"},
    {10111011, "Unable to synchronize with the server"},
    {10111012, "The server closed the connection"},
    {10111013, "The server is not ready"},
    {10111014, "The server is not available"},
    {10111015, "Unknown problem with the server"},
    {10111016, "The operation was cancelled by the client"},
    {10111017, "The connection is read only"},
    {10111018, "The connection is write only"},
    {10111019, "Invalid file type specified"},
    {10111020, "The connection is passive"},
    {10111021, "Unable to determine the server address"},
    {10111022, "Unable to create the local file"},
    {10111023, "Unable to open the local file"},
    {10111024, "Unable to read from the local file"},
    {10111025, "Unable to write to the local file"},
    {10111026, "Unable to login to the server"},
    {10111027, "The remote file is unavailable"},
    {10111028, "Insufficient storage on the server"},
    {10111029, "Invalid command specified"},
    {10111030, "Invalid command argument"},
    {10111031, "Command not implemented on the server"},
    {10111032, "Invalid command sequence"},
    {10111033, "Not logged in to the server"},
    {10111034, "An account is required for this operation"},
    {10111035, "Unable to write the file to the server"},
    {10111036, "The storage allocation on the server was exceeded"},
    {10111037, "Invalid file name specified"},
    {10111038, "Unexpected result code from the server"},
    {10111039, "File transfer restart not supported on the server"},
    {10111040, "No file list returned from the server"},
    {10111041, "Unable to parse the file list returned by the server"},
    {10111042, "End of file list"},
    {10111043, "Operation not supported by the server"},
    {10111044, "Invalid proxy server type"},
    {10111045, "Unable to login to the proxy server"},
    {10111046, "No file matched the wildcard specification"},
    {10111047, "The local path is invalid or inaccessible"},
    {10111048, "Unable to resynchronize with the proxy server"},
    {10111049, "Unable to establish the client credentials"},
    {10111050, "Unable to validate the server certificate"},
    {10111051, "The secure connection negotiation failed"},
    {10111052, "Insufficient access rights to open a data connection"},
    {10111053, "The operation should be retried"},
    {10111054, "Failed to  load CSFTPL.dll"},
    {10111055, "Failed to  load CSMTPL32.dll"},
    {10111056, "Failed to  load CSMSGL32.dll"},
    {10111057, "Failed changing to binary mode"},
    {10111058, "Failed to go to subfolder"},
    {10111059, "Failed to create subfolder"},
    {10111060, "Error while waiting for server to open the data connection"},
};
}  // namespace

// The table is registered as WinAnsiEncoding, so a message with characters beyond ASCII has to be
// written in those bytes. The row count comes from the array size, 61 here, and follows when a row
// is added.
void RegisterNetworkStrings() {
  RegisterStringTable(GBytes("enUS"), GBytes("WinAnsiEncoding"), kNetworkStrings,
                      static_cast<int>(sizeof kNetworkStrings / sizeof kNetworkStrings[0]));
}
