// "Histórico de auditoria": the latest twelve important actions.
import { History } from "lucide-react";
import { formatDateTime } from "../../domain/dates";
import type { AuditLog } from "../../domain/records";
import { colors } from "../../ui/colors";
import { SettingsSection } from "../../ui/SettingsSection";

export function AuditSection({ auditLogs }: { auditLogs?: AuditLog[] }) {
  const audit = (auditLogs ?? []).slice(0, 12);
  return (
    <SettingsSection id="cfg-auditoria" icon={History} title="Histórico de auditoria" subtitle="Ações importantes realizadas no sistema">
      {audit.length === 0 ? (
        <div className="py-4 text-center" style={{ fontSize: 14, color: colors.mutedSoft }}>
          Nenhuma ação registrada ainda
        </div>
      ) : (
        <div className="audit-log-list space-y-2">
          {audit.map((log) => (
            <div key={log.id} className="audit-log-row flex items-start gap-2">
              <span className="audit-log-dot mt-1.5 shrink-0 rounded-full" style={{ width: 6, height: 6, background: colors.brass }} />
              <div className="min-w-0">
                <div className="truncate text-sm font-bold">{log.description}</div>
                <div className="text-xs" style={{ color: colors.mutedSoft }}>
                  {log.operatorName || "Administrador"} · {formatDateTime(log.createdAt)}
                </div>
              </div>
            </div>
          ))}
        </div>
      )}
    </SettingsSection>
  );
}
