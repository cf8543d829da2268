import { Download, Loader2 } from "lucide-react";
import { useState } from "react";
import { downloadProtocolFile, type ProtocolRecord } from "@/api/protocols";
import { Button } from "@/ui/button";
import { useToast } from "@/ui/toast";
import { contentDispositionFileName } from "../protocolFileName";
import { saveFile } from "../saveFile";
import { formatCreatedAt, formatSize } from "./archiveFormat";

export function ArchiveTable({ protocols }: { protocols: ProtocolRecord[] }) {
  const toast = useToast();
  const [downloading, setDownloading] = useState<ReadonlySet<string>>(new Set());

  const download = async (protocol: ProtocolRecord) => {
    setDownloading((ids) => new Set(ids).add(protocol.id));
    try {
      const { file, contentDisposition } = await downloadProtocolFile(protocol.id);
      saveFile(
        file,
        contentDispositionFileName(contentDisposition) ?? `protocol-${protocol.id}.xlsx`,
      );
    } catch (error) {
      console.error("Ошибка при загрузке протокола из архива", error);
      toast.error(`Ошибка при загрузке протокола: ${(error as Error).message}`);
    } finally {
      setDownloading((ids) => {
        const rest = new Set(ids);
        rest.delete(protocol.id);
        return rest;
      });
    }
  };

  return (
    <table className="w-full border-collapse overflow-hidden rounded-md border bg-card text-sm">
      <caption className="sr-only">Протоколы</caption>
      <thead className="bg-muted/50 text-left text-xs text-muted-foreground">
        <tr>
          <th scope="col" className="px-3 py-2 font-medium">
            №
          </th>
          <th scope="col" className="px-3 py-2 font-medium">
            Шаблон
          </th>
          <th scope="col" className="px-3 py-2 font-medium">
            Создан
          </th>
          <th scope="col" className="px-3 py-2 text-right font-medium">
            Ячеек
          </th>
          <th scope="col" className="px-3 py-2 text-right font-medium">
            Размер
          </th>
          <th scope="col" className="px-3 py-2 font-medium">
            SHA-256
          </th>
          <th scope="col" className="px-3 py-2">
            <span className="sr-only">Файл</span>
          </th>
        </tr>
      </thead>
      <tbody>
        {protocols.map((protocol) => {
          const busy = downloading.has(protocol.id);
          return (
            <tr key={protocol.id} className="border-t hover:bg-primary/5">
              <td className="px-3 py-2 tabular-nums">{protocol.id}</td>
              <td
                className="max-w-xs truncate px-3 py-2 font-medium"
                title={protocol.template_name}
              >
                {protocol.template_name}
              </td>
              <td className="whitespace-nowrap px-3 py-2 tabular-nums">
                {formatCreatedAt(protocol.created_at)}
              </td>
              <td className="px-3 py-2 text-right tabular-nums">{protocol.cells}</td>
              <td className="whitespace-nowrap px-3 py-2 text-right tabular-nums">
                {formatSize(protocol.size)}
              </td>
              <td className="px-3 py-2 font-mono text-xs text-muted-foreground">
                <span className="break-all">{protocol.sha256}</span>
              </td>
              <td className="px-3 py-2 text-right">
                <Button
                  variant="outline"
                  size="sm"
                  disabled={busy}
                  aria-label={`Скачать протокол №${protocol.id}`}
                  onClick={() => void download(protocol)}
                >
                  {busy ? <Loader2 className="animate-spin" /> : <Download />}
                  Скачать
                </Button>
              </td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
