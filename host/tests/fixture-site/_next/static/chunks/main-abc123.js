(() => {
  window.fixtureChunk = 1;
})();
