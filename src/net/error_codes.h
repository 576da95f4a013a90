#pragma once
// Where a request failed: the numbers scripts read in a failed request's
// result text, "(place,system error)".

namespace net_error {
constexpr int kNone = 0;
constexpr int kHostNotResolved = 118;
constexpr int kUnusableUrl = 119;         // not an http or https address
constexpr int kSocketNotCreated = 160;
constexpr int kConnectFailed = 211;
constexpr int kBadStatusLine = 238;
constexpr int kEmptyHeaderName = 258;
constexpr int kHeaderLineWithoutCrLf = 272;
constexpr int kSelectFailed = 279;
constexpr int kConnectionAttemptFailed = 300;
constexpr int kUnknownTransferEncoding = 326;
constexpr int kSendFailed = 328;
constexpr int kNoBodyFraming = 335;
constexpr int kBodyWriteFailed = 356;
constexpr int kReceiveBeforeConnect = 369;
constexpr int kNoDataYet = 447;           // not a failure
constexpr int kReceiveFailed = 458;
constexpr int kOutputFileMissing = 507;
constexpr int kHeadTooLong = 520;         // the head or a chunk-size line
constexpr int kBodyTooLong = 521;         // beyond the body limit
constexpr int kTimedOut = 522;            // a cloud-save exchange past its deadline
constexpr int kTlsFailed = 524;           // set-up, handshake or certificate
constexpr int kTooManyRedirects = 525;
}  // namespace net_error
