// A stand-in for the video service's IFrame Player API, served to the page in place of the real
// script: YT.Player attaches to the page's iframe, records what the page asks of it, and lets the
// test fire the player's events (fire('onStateChange', YT.PlayerState.PLAYING)) as the real
// player would. Then it tells the page it is ready, as the real script does.
(function () {
  'use strict';
  window.testPlayers = [];
  function Player(element, options) {
    this.element = typeof element === 'string' ? document.getElementById(element) : element;
    this.options = options || {};
    this.calls = [];
    window.testPlayers.push(this);
  }
  ['playVideo', 'pauseVideo', 'setVolume', 'destroy', 'mute', 'unMute'].forEach(function (name) {
    Player.prototype[name] = function () {
      this.calls.push([name].concat(Array.prototype.slice.call(arguments)));
    };
  });
  Player.prototype.fire = function (event, data) {
    var handler = this.options.events && this.options.events[event];
    if (typeof handler === 'function') handler({ target: this, data: data });
  };
  window.YT = { Player: Player, PlayerState: { UNSTARTED: -1, ENDED: 0, PLAYING: 1, PAUSED: 2, BUFFERING: 3, CUED: 5 } };
  setTimeout(function () {
    if (typeof window.onYouTubeIframeAPIReady === 'function') window.onYouTubeIframeAPIReady();
  }, 0);
})();
