// Gives a layer with no sources yet something to archive.
