// Hands a file to the browser's download under the given name. The object address is released as
// soon as the download has started, so repeated protocols do not pile up in memory.
export function saveFile(file: Blob, name: string): void {
  const address = URL.createObjectURL(file);
  const link = document.createElement("a");
  link.href = address;
  link.download = name;
  document.body.appendChild(link);
  try {
    link.click();
  } finally {
    URL.revokeObjectURL(address);
    link.remove();
  }
}
