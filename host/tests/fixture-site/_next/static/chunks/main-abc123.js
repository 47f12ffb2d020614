(()=>{window.fixtureChunk=1})();
