// FFmpeg's libraries, opened when a movie is first read or written rather than when the
// application starts. libavformat, libavcodec, libavutil and libswscale pull in more than a
// hundred further libraries, whose loading and relocation were most of the application's time
// to its first window; most sessions never read or write a movie.
//
// The functions the media module calls are listed once below; load() opens the libraries of the
// major versions the headers were compiled against and looks every one of them up, once for the
// process (thread-safe). Code reaches the functions through functions(), and only through an
// object that a successful load() made, so no call can meet a missing function.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/display.h>
#include <libavutil/log.h>
#include <libswscale/swscale.h>
}

#include "common/result.h"

namespace app::media::ffmpeg {

#define DOVRIN_FFMPEG_FUNCTIONS(X)                                                                         \
  X(av_compare_ts) X(av_dict_free) X(av_dict_set) X(av_dict_set_int) X(av_display_rotation_get)            \
  X(av_frame_alloc) X(av_frame_free) X(av_frame_get_buffer) X(av_frame_make_writable) X(av_frame_unref)     \
  X(av_free) X(av_freep) X(av_interleaved_write_frame) X(av_log_set_level) X(av_malloc) X(av_packet_alloc) \
  X(av_packet_free) X(av_packet_rescale_ts) X(av_packet_unref) X(av_read_frame) X(av_stream_get_side_data) \
  X(av_strerror) X(av_write_trailer) X(avcodec_alloc_context3) X(avcodec_find_decoder)                      \
  X(avcodec_find_encoder_by_name) X(avcodec_free_context) X(avcodec_get_name) X(avcodec_open2)              \
  X(avcodec_parameters_from_context) X(avcodec_parameters_to_context) X(avcodec_receive_frame)              \
  X(avcodec_receive_packet) X(avcodec_send_frame) X(avcodec_send_packet) X(avformat_alloc_context)          \
  X(avformat_alloc_output_context2) X(avformat_close_input) X(avformat_find_stream_info)                    \
  X(avformat_free_context) X(avformat_new_stream) X(avformat_open_input) X(avformat_write_header)           \
  X(avio_alloc_context) X(avio_context_free) X(avio_flush) X(sws_freeContext) X(sws_getCachedContext)       \
  X(sws_getCoefficients) X(sws_getContext) X(sws_scale) X(sws_setColorspaceDetails)

struct Functions {
#define DOVRIN_FFMPEG_POINTER(name) decltype(&::name) name = nullptr;
  DOVRIN_FFMPEG_FUNCTIONS(DOVRIN_FFMPEG_POINTER)
#undef DOVRIN_FFMPEG_POINTER
};

// Opens the libraries and looks up every listed function the first time it is called, with
// FFmpeg's own log silenced; later calls return the same outcome. The error (kind unsupported)
// names the library or function that is missing.
common::Result<const Functions*> load();

// The functions of a load() that succeeded. Precondition: load() has succeeded.
const Functions& functions();

}  // namespace app::media::ffmpeg
