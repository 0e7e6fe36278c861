/*
 * Gives each protocol error its Dutch message and builds a Failure that holds both the case and a
 * common error with that same message.
 */
#include "helper-protocol/protocol_error.h"

namespace helper_protocol {

std::string_view description(HelperProtocolError error) {
  switch (error) {
    case HelperProtocolError::invalidRequest: return "Het systeemhelperverzoek is ongeldig.";
    case HelperProtocolError::messageTooLarge: return "Het systeemhelperbericht overschrijdt de limiet.";
    case HelperProtocolError::invalidResponse: return "De systeemhelper gaf een ongeldig antwoord.";
  }
  // Reached only by a value outside the enumeration; leaving out a default label lets compilers
  // warn about an unhandled case.
  return "De systeemhelper gaf een ongeldig antwoord.";
}

Failure::Failure(HelperProtocolError error)
    : protocol_(error),
      error_(std::string(description(error)),
             error == HelperProtocolError::invalidRequest ? common::ErrorKind::invalid_input
                                                          : common::ErrorKind::invalid_data) {}

}  // namespace helper_protocol
