#include "platform/AudioStream.h"

bool AudioStream::Open() {
  alGetError();
  alGenSources(1, &source_);
  if (alGetError() != AL_NO_ERROR) return false;
  alGenBuffers(kBufferCount, buffers_);
  if (alGetError() != AL_NO_ERROR) {
    alDeleteSources(1, &source_);
    return false;
  }
  free_.assign(buffers_, buffers_ + kBufferCount);
  alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
  alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
  return true;
}

void AudioStream::Close() {
  Stop();
  alDeleteSources(1, &source_);
  alDeleteBuffers(kBufferCount, buffers_);
  free_.clear();
}

void AudioStream::Stop() {
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);
  free_.assign(buffers_, buffers_ + kBufferCount);
}

void AudioStream::Reclaim() {
  ALint played = 0;
  alGetSourcei(source_, AL_BUFFERS_PROCESSED, &played);
  while (played-- > 0) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(source_, 1, &buffer);
    free_.push_back(buffer);
  }
}

void AudioStream::Queue(const int16_t* pcm, int frames, int rate) {
  const ALuint buffer = free_.back();
  free_.pop_back();
  alBufferData(buffer, AL_FORMAT_STEREO16, pcm, frames * 4, rate);
  alSourceQueueBuffers(source_, 1, &buffer);
}

int AudioStream::KeepPlaying() {
  ALint queued = 0, state = 0;
  alGetSourcei(source_, AL_BUFFERS_QUEUED, &queued);
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  if (queued > 0 && state != AL_PLAYING) alSourcePlay(source_);
  return queued;
}

void AudioStream::SetGain(float gain) { alSourcef(source_, AL_GAIN, gain); }
